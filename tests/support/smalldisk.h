#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A real small file system (tmpfs) for the tests of a full disk. Mounting
// needs the right to mount (root in the test machines); where it is missing,
// isMounted() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(const char* size = "256k")
    {
        if (!m_dir.isValid())
            return;
        const QByteArray options = QByteArray("size=") + size + ",mode=0777";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills the disk up to the last byte with a file of that name.
    void fill(const QString& name = QStringLiteral("filler"))
    {
        const int fd = ::open(QFile::encodeName(filePath(name)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        // The last page may still take a few bytes.
        while (::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
    }
    void freeSpace(const QString& name = QStringLiteral("filler")) { QFile::remove(filePath(name)); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Skips the test when no small disk can be mounted here.
#define REQUIRE_SMALL_DISK(disk)                                                                                   \
    if (!(disk).isMounted())                                                                                       \
    GTEST_SKIP() << "no tmpfs can be mounted here (needs the right to mount)"
