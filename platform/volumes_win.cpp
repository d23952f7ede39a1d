#include "volumes.h"

#include "win32.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <aclapi.h>
#include <vector>

namespace platform {
namespace {

using win32::nativePath;

// Asking a card reader without a card must not bring up the system's
// "no disk in the drive" box.
class QuietDriveErrors {
public:
    QuietDriveErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &m_previous); }
    ~QuietDriveErrors() { SetThreadErrorMode(m_previous, nullptr); }

private:
    DWORD m_previous = 0;
};

// "C:/" or "//server/share" of a clean absolute path; empty for others.
QString rootOf(const QString& clean)
{
    if (clean.startsWith(QLatin1String("//"))) {
        const QStringList parts = clean.mid(2).split(QLatin1Char('/'));
        if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
            return {};
        return QStringLiteral("//") + parts[0] + QLatin1Char('/') + parts[1];
    }
    if (clean.size() >= 2 && clean.at(1) == QLatin1Char(':') && clean.at(0).isLetter())
        return clean.left(2) + QLatin1Char('/');
    return {};
}

bool reachable(const QString& root)
{
    QuietDriveErrors quiet;
    QString withSlash = root;
    if (!withSlash.endsWith(QLatin1Char('/')))
        withSlash += QLatin1Char('/');
    return GetFileAttributesW(nativePath(withSlash).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The root of the volume the path lies on ("C:\", a mount folder, a share).
std::wstring volumeOf(const QString& path)
{
    wchar_t volume[MAX_PATH + 1];
    if (!GetVolumePathNameW(nativePath(QDir(path).absolutePath()).c_str(), volume, MAX_PATH + 1))
        return {};
    return volume;
}

bool isMountPoint(const QString& path)
{
    const std::wstring volume = volumeOf(path);
    return !volume.empty()
        && QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdWString(volume)))
                   .compare(QDir::cleanPath(QDir(path).absolutePath()), Qt::CaseInsensitive)
               == 0;
}

// Whether this user's token is granted `access` to the file or folder by its
// permissions; true where they cannot be read (the write itself then tells).
bool granted(const QString& path, DWORD access)
{
    const std::wstring native = nativePath(path);
    DWORD needed = 0;
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION
        | DACL_SECURITY_INFORMATION;
    GetFileSecurityW(native.c_str(), what, nullptr, 0, &needed);
    if (needed == 0)
        return true;
    std::vector<char> descriptor(needed);
    if (!GetFileSecurityW(native.c_str(), what, descriptor.data(), needed, &needed))
        return true;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token))
        return true;
    HANDLE impersonation = nullptr;
    const bool duplicated = DuplicateToken(token, SecurityImpersonation, &impersonation);
    CloseHandle(token);
    if (!duplicated)
        return true;
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    MapGenericMask(&access, &mapping);
    PRIVILEGE_SET privileges {};
    DWORD privilegesLength = sizeof privileges;
    DWORD grantedAccess = 0;
    BOOL allowed = FALSE;
    const bool checked = AccessCheck(descriptor.data(), impersonation, access, &mapping, &privileges, &privilegesLength,
                                     &grantedAccess, &allowed);
    CloseHandle(impersonation);
    return !checked || allowed;
}

} // namespace

bool mayWrite(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // On a folder the read-only mark means nothing (Explorer uses it for its own ends).
    const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (!folder && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    return granted(path, folder ? FILE_ADD_FILE : FILE_WRITE_DATA);
}

bool onReadOnlyDrive(const QString& folder)
{
    QuietDriveErrors quiet;
    const std::wstring volume = volumeOf(folder);
    DWORD flags = 0;
    return !volume.empty()
        && GetVolumeInformationW(volume.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)
        && (flags & FILE_READ_ONLY_VOLUME);
}

bool driveIsFull(const QString& folder)
{
    QuietDriveErrors quiet;
    ULARGE_INTEGER available {};
    // Free space is counted in whole clusters: none left is no room at all.
    if (!GetDiskFreeSpaceExW(nativePath(QDir(folder).absolutePath()).c_str(), &available, nullptr, nullptr))
        return false;
    return available.QuadPart == 0;
}

bool lockWouldBeLeftOnFullDisk(const QString& folder)
{
    return driveIsFull(folder);
}

QString unmountedPlaceAbove(const QString& folder)
{
    return unmountedPlaceAbove(folder, {});
}

QString unmountedPlaceAbove(const QString& folder, const QStringList& mountPoints)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // A stick's drive letter that is missing or has no medium, a share that
    // cannot be reached: the folder would be made nowhere, or on the wrong drive.
    const QString root = rootOf(clean);
    if (!root.isEmpty() && !reachable(root))
        return root;
    QSet<QString> points;
    for (const QString& point : mountPoints)
        points.insert(QDir::cleanPath(point).toLower());
    if (points.isEmpty())
        return {};
    for (QString path = QFileInfo(clean).path();; path = QFileInfo(path).path()) {
        const bool exists = QFileInfo(path).isDir();
        if (points.contains(path.toLower()) && !(exists && isMountPoint(path)))
            return path;
        if (exists || QFileInfo(path).path() == path)
            return {};
    }
}

} // namespace platform
