/*
 * Gives the same private-folder interface and descriptor helpers on Windows. The folder is made
 * under QDir::tempPath with an access list for the current user alone. It is opened without
 * following a reparse point, and accepted only when it is a real directory owned by that user; its
 * handle is then wrapped as a C runtime descriptor. Unlike on POSIX, files inside are opened,
 * listed and removed by paths built from m_path. The helpers turn descriptors back into handles
 * through _get_osfhandle, and they report Win32 errors as errno values through failWith.
 */
#include "privatefolder.h"

#include "win32.h"

#include <QDir>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <memory>
// After windows.h (through win32.h), which they need.
#include <aclapi.h>
#include <sddl.h>

namespace platform {

using win32::nativePath;

namespace {

HANDLE handleOf(int fd)
{
    // The result is the HANDLE behind a C runtime descriptor; the descriptor keeps owning it.
    return HANDLE(_get_osfhandle(fd));
}

bool failWith(DWORD error)
{
    // Returns false so that callers can write `return failWith(error);`.
    errno = win32::errnoOf(error);
    return false;
}

// The variables GetTempPathW reads, in its order; the same key gives the same folder.
QByteArray environmentKey()
{
    const char* tmp = std::getenv("TMP");
    const char* temp = std::getenv("TEMP");
    QByteArray key(tmp ? tmp : "");
    // The separator keeps TMP=a with TEMP unset ("a\0") apart from TMP unset with TEMP=a ("\0a").
    key.append('\0');
    key.append(temp ? temp : "");
    return key;
}

// The user this process runs as, as a SID string ("S-1-5-21-…").
QString userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // The first call only asks for the size the TOKEN_USER data needs. The buffer has at least one
    // byte, and any failure leaves the result empty.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    QString sid;
    if (size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) {
        LPWSTR text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
            sid = QString::fromWCharArray(text);
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}

// Made for the user alone (the counterpart of mode 0700), whatever the
// folder above grants; false with the system's error.
bool makePrivateFolder(const std::wstring& path)
{
    const QString sid = userSid();
    SECURITY_ATTRIBUTES attributes {};
    attributes.nLength = sizeof attributes;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Without a SID, or when the descriptor string does not convert, lpSecurityDescriptor stays
    // null and the folder gets default security. For a SID of S-1-5-21-1 the string is
    // "D:P(A;OICI;FA;;;S-1-5-21-1)".
    if (!sid.isEmpty()) {
        // Protected (no inherited entries); full access for the user, passed on to what is made inside.
        const std::wstring sddl = (QStringLiteral("D:P(A;OICI;FA;;;") + sid + QLatin1Char(')')).toStdWString();
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                 nullptr))
            attributes.lpSecurityDescriptor = descriptor;
    }
    const BOOL made = CreateDirectoryW(path.c_str(), &attributes);
    // The error is saved before LocalFree and then restored, so the caller's GetLastError sees the
    // error from CreateDirectoryW.
    const DWORD error = GetLastError();
    if (descriptor)
        LocalFree(descriptor);
    SetLastError(error);
    return made;
}

// Owned by this user, as a private folder must be.
bool ownedByUser(HANDLE folder)
{
    // Compares the owner's SID string with userSid(). The result is false when the owner cannot be
    // read or is absent.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool mine = false;
    LPWSTR text = nullptr;
    if (owner && ConvertSidToStringSidW(owner, &text)) {
        mine = QString::fromWCharArray(text) == userSid();
        LocalFree(text);
    }
    LocalFree(descriptor);
    return mine;
}

} // namespace

// The 64-bit offset goes into the OVERLAPPED fields as two 32-bit halves. Each request is capped
// at 1 << 30 bytes, so a 3 GiB read takes three calls. ERROR_HANDLE_EOF or a zero count ends the
// loop as end of file, and on failure `out` is cut to the bytes read so far.
bool readFileRange(int fd, qint64 offset, qint64 size, QByteArray& out)
{
    out.resize(size);
    qint64 done = 0;
    const HANDLE handle = handleOf(fd);
    while (done < size) {
        const quint64 at = quint64(offset + done);
        OVERLAPPED position {};
        position.Offset = DWORD(at & 0xFFFFFFFFu);
        position.OffsetHigh = DWORD(at >> 32);
        DWORD got = 0;
        const DWORD want = DWORD(std::min<qint64>(size - done, 1 << 30));
        if (!ReadFile(handle, out.data() + done, want, &got, &position)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            out.resize(done);
            return failWith(error);
        }
        if (got == 0)
            break;
        done += got;
    }
    out.resize(done);
    return true;
}

bool writeFully(int fd, const char* data, qint64 size, qint64* written)
{
    if (written)
        *written = 0;
    const HANDLE handle = handleOf(fd);
    LARGE_INTEGER start {};
    // Moving the pointer to the end makes every write below append, and `start` keeps the size
    // before them. If a failing write leaves a 100-byte file at 140 bytes, `written` becomes 40.
    if (!SetFilePointerEx(handle, LARGE_INTEGER {}, &start, FILE_END))
        return failWith(GetLastError());
    qint64 done = 0;
    while (done < size) {
        DWORD n = 0;
        const BOOL ok = WriteFile(handle, data + done, DWORD(std::min<qint64>(size - done, 1 << 30)), &n, nullptr);
        if (!ok || n == 0) {
            // A call that succeeds but writes nothing is reported as ERROR_WRITE_FAULT, so the
            // loop cannot spin.
            const DWORD error = ok ? ERROR_WRITE_FAULT : GetLastError();
            // A write that fails may still have put some bytes there (a
            // full disk under Wine): the file's growth says how many.
            LARGE_INTEGER now {};
            if (written && GetFileSizeEx(handle, &now))
                *written = std::max<qint64>(0, now.QuadPart - start.QuadPart);
            return failWith(error);
        }
        done += n;
        if (written)
            *written = done;
    }
    return true;
}

bool cutFileTo(int fd, qint64 length)
{
    // Sets the file's end through the handle, which cuts the file or extends it.
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = length;
    if (!SetFileInformationByHandle(handleOf(fd), FileEndOfFileInfo, &end, sizeof end))
        return failWith(GetLastError());
    return true;
}

void closeDescriptor(int fd)
{
    _close(fd);
}

bool isLinked(int fd)
{
    FILE_STANDARD_INFO info {};
    if (!GetFileInformationByHandleEx(handleOf(fd), FileStandardInfo, &info, sizeof info))
        return false;
    // A deleted file stays reachable through open handles until the last one closes, so a pending
    // delete counts as removed.
    return !info.DeletePending && info.NumberOfLinks > 0;
}

bool identifyFile(int fd, FileIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION info;
    const HANDLE handle = handleOf(fd);
    if (!GetFileInformationByHandle(handle, &info))
        return failWith(GetLastError());
    // Folders, reparse points and handles that are not disk files (pipes, consoles) are not
    // regular.
    identity.regular = !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
                       && GetFileType(handle) == FILE_TYPE_DISK;
    identity.device = info.dwVolumeSerialNumber;
    // The volume serial number and the 64-bit file index together stand in for POSIX device and
    // inode.
    identity.file = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    identity.links = info.nNumberOfLinks;
    return true;
}

QString PrivateFolder::pathFor(const QString& name)
{
    // Unlike POSIX, the name carries no user part; the result ends in '/'.
    return QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('/');
}

PrivateFolder PrivateFolder::open(const QString& name, Status& status, int& error)
{
    PrivateFolder folder;
    folder.m_environment = environmentKey();
    folder.m_path = pathFor(name);
    error = 0;
    const std::wstring native = nativePath(folder.m_path.chopped(1));
    // ERROR_ALREADY_EXISTS is accepted. An existing folder keeps whatever access list it has, and
    // only its owner is checked below.
    if (!makePrivateFolder(native) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = win32::lastErrno();
        status = Status::MakeFailed;
        return folder;
    }
    // The folder itself, not what a link or junction in its place names.
    const HANDLE handle = CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = win32::lastErrno();
        status = Status::OpenFailed;
        return folder;
    }
    BY_HANDLE_FILE_INFORMATION info;
    // A reparse point or a non-folder gives NotOwn with ELOOP, the same result O_NOFOLLOW gives on
    // POSIX.
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        error = ELOOP;
        status = Status::NotOwn;
        return folder;
    }
    // NotPrivate leaves `error` at 0.
    if (!ownedByUser(handle)) {
        CloseHandle(handle);
        status = Status::NotPrivate;
        return folder;
    }
    // On success the descriptor owns the handle and _close releases it. On failure the handle is
    // still this function's to close.
    const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_NOINHERIT);
    if (fd < 0) {
        CloseHandle(handle);
        error = EMFILE;
        status = Status::OpenFailed;
        return folder;
    }
    folder.m_fd = fd;
    status = Status::Open;
    return folder;
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_environment(std::move(other.m_environment)), m_fd(other.m_fd)
{
    other.m_fd = -1;
}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            _close(m_fd);
        m_path = std::move(other.m_path);
        m_environment = std::move(other.m_environment);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

PrivateFolder::~PrivateFolder()
{
    if (m_fd >= 0)
        _close(m_fd);
}

bool PrivateFolder::matchesEnvironment() const
{
    // The key is built again from the current TMP and TEMP and compared byte for byte.
    return m_fd >= 0 && environmentKey() == m_environment;
}

bool PrivateFolder::stillThere() const
{
    if (m_fd < 0 || !isLinked(m_fd))
        return false;
    // A folder removed while it is open may keep its handle's link count.
    const DWORD attributes = GetFileAttributesW(nativePath(m_path.chopped(1)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
           && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Read is the default access. The share flags let others rename or delete the file while it is
// open. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, and the check below then refuses it with
// ELOOP. The result is -1 with errno set on failure.
int PrivateFolder::openFile(QByteArrayView name, Access access) const
{
    DWORD rights = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    int flags = _O_BINARY | _O_NOINHERIT | _O_RDONLY;
    if (access == Access::Append) {
        // Writing to cut a failed write back as well.
        rights = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        flags = _O_BINARY | _O_NOINHERIT | _O_RDWR | _O_APPEND;
    } else if (access == Access::CreateNew) {
        rights = GENERIC_WRITE;
        // CREATE_NEW fails when the name is taken, as O_EXCL does on POSIX.
        disposition = CREATE_NEW;
        flags = _O_BINARY | _O_NOINHERIT | _O_WRONLY;
    }
    // The name is read as UTF-8, and m_path ends in '/', so the path names an entry inside the
    // folder.
    const std::wstring path = nativePath(m_path + QString::fromUtf8(name));
    const HANDLE handle = CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = win32::lastErrno();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        errno = ELOOP;
        return -1;
    }
    const int fd = _open_osfhandle(intptr_t(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

QList<QByteArray> PrivateFolder::fileNames() const
{
    QList<QByteArray> names;
    WIN32_FIND_DATAW entry;
    // The pattern "*" lists every entry, "." and ".." included. The names are turned into UTF-8,
    // the encoding openFile and removeFile decode.
    const HANDLE find = FindFirstFileW(nativePath(m_path + QLatin1Char('*')).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.append(QString::fromWCharArray(entry.cFileName).toUtf8());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

int PrivateFolder::removeFile(QByteArrayView name) const
{
    const std::wstring path = nativePath(m_path + QString::fromUtf8(name));
    // A read-only file goes as well, as on POSIX in a folder of one's own.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    // The result is 0 on success, else the errno value of the system error.
    return DeleteFileW(path.c_str()) ? 0 : win32::lastErrno();
}

} // namespace platform
