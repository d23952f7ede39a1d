/*
 * Gives SmallDisk its Linux form: the constructor mounts a tmpfs of the asked size over a fresh
 * temporary folder, the destructor detaches it, and fill and freeSpace take and give back the room
 * through one filler file.
 */
#include "smalldisk.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const char* size)
{
    if (!m_dir.isValid())
        return;
    m_path = m_dir.path();
    const QByteArray options = QByteArray("size=") + size + ",mode=0777";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

void SmallDisk::fill(const QString& name)
{
    const int fd = ::open(QFile::encodeName(filePath(name)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'f');
    // Whole blocks are written until write returns 0 or -1, which it does once the tmpfs has no
    // room left.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // The last page may still take a few bytes.
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::freeSpace(const QString& name)
{
    QFile::remove(filePath(name));
}
