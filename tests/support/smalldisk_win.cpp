/*
 * Gives SmallDisk its Wine and Windows form: instead of mounting, it takes a folder the runner
 * prepared for the asked size. It empties that folder on entry and again on exit, so each test
 * starts from an empty disk, and it fills the disk through a filler file opened for appending.
 */
#include "smalldisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <windows.h>

namespace {

// Everything in the folder goes: the disk is the next test's as if new.
void empty(const QString& folder)
{
    QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else {
            // Giving the owner write rights first keeps a read-only entry from refusing the
            // removal.
            QFile::setPermissions(entry.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

} // namespace

SmallDisk::SmallDisk(const char* size)
{
    const QString root = qEnvironmentVariable("RANGELEDGER_SMALL_DISKS");
    if (root.isEmpty())
        return;
    // For RANGELEDGER_SMALL_DISKS=Z:\disks and the default size, the folder is Z:/disks/256k.
    const QString folder = QDir::fromNativeSeparators(root) + QLatin1Char('/') + QString::fromLatin1(size);
    ULARGE_INTEGER total {};
    // Never fill a real disk: only a small one is taken for such.
    if (!QFileInfo(folder).isDir()
        || !GetDiskFreeSpaceExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder).utf16()), nullptr,
                                &total, nullptr)
        || total.QuadPart > 1024 * 1024)
        return;
    m_path = folder;
    empty(m_path);
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        empty(m_path);
}

void SmallDisk::fill(const QString& name)
{
    // OPEN_ALWAYS with FILE_APPEND_DATA adds to a filler left by an earlier fill rather than
    // failing or truncating it.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(filePath(name)).utf16()),
                                    FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const QByteArray block(4096, 'f');
    DWORD written = 0;
    while (WriteFile(file, block.constData(), DWORD(block.size()), &written, nullptr) && written > 0) {
    }
    // The last page may still take a few bytes.
    while (WriteFile(file, "f", 1, &written, nullptr) && written > 0) {
    }
    CloseHandle(file);
}

void SmallDisk::freeSpace(const QString& name)
{
    QFile::remove(filePath(name));
}
