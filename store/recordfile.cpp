#include "recordfile.h"

#include "runtimeerror.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {
namespace {

constexpr int64_t BlockBytes = 64 * 1024;

[[noreturn]] void raiseFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        platform::raiseError(platform::ErrPathNotFound);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        platform::raiseError(platform::ErrDiskFull);
    case EIO:
        platform::raiseError(57);
    case EMFILE:
    case ENFILE:
        platform::raiseError(67);
    default:
        platform::raiseError(platform::ErrPathFileAccess);
    }
}

} // namespace

RecordFile::~RecordFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RecordFile::open(const QString& path, int recordLength)
{
    if (recordLength < 1)
        platform::raiseError(platform::ErrBadRecordLength);
    if (m_fd >= 0)
        platform::raiseError(55); // already open
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        raiseFromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        platform::raiseError(platform::ErrPathFileAccess);
    }
    m_fd = fd;
    m_path = path;
    m_length = recordLength;
    m_block.clear();
    m_blockStart = -1;
}

void RecordFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_block.clear();
    m_blockStart = -1;
}

void RecordFile::checkOpen() const
{
    if (m_fd < 0)
        platform::raiseError(platform::ErrBadFileName);
}

void RecordFile::checkLength(int length) const
{
    checkOpen();
    if (length != m_length)
        platform::raiseError(platform::ErrBadRecordLength);
}

void RecordFile::checkNumber(int64_t number) const
{
    checkOpen();
    if (number < 1 || number > INT64_MAX / 4 / m_length)
        platform::raiseError(platform::ErrBadRecordNumber);
}

int64_t RecordFile::sizeInBytes() const
{
    checkOpen();
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        raiseFromErrno(errno);
    return st.st_size;
}

int64_t RecordFile::count() const
{
    return sizeInBytes() / m_length;
}

const char* RecordFile::recordData(int64_t number) const
{
    checkNumber(number);
    const int64_t offset = (number - 1) * m_length;
    const bool cached = m_blockStart >= 0 && offset >= m_blockStart
                        && offset + m_length <= m_blockStart + m_block.size();
    if (!cached) {
        m_block.resize(BlockBytes - BlockBytes % m_length);
        int64_t got = 0;
        while (got < m_block.size()) {
            const ssize_t n = ::pread(m_fd, m_block.data() + got, size_t(m_block.size() - got), offset + got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int error = errno;
                m_block.clear();
                m_blockStart = -1;
                raiseFromErrno(error);
            }
            if (n == 0)
                break;
            got += n;
        }
        m_block.resize(got);
        m_blockStart = offset;
    }
    const int64_t inBlock = offset - m_blockStart;
    const int64_t available = std::min<int64_t>(m_length, m_block.size() - inBlock);
    if (available >= m_length)
        return m_block.constData() + inBlock;
    // Past the end, or a partial record: what is there, then zero bytes.
    m_partial.fill('\0', m_length);
    if (available > 0)
        std::memcpy(m_partial.data(), m_block.constData() + inBlock, size_t(available));
    return m_partial.constData();
}

QByteArray RecordFile::readBytes(int64_t number) const
{
    return QByteArray(recordData(number), m_length);
}

void RecordFile::writeBytes(int64_t number, const QByteArray& bytes)
{
    checkNumber(number);
    if (bytes.size() != m_length)
        platform::raiseError(platform::ErrBadRecordLength);
    const int64_t offset = (number - 1) * m_length;
    int64_t done = 0;
    while (done < m_length) {
        const ssize_t n = ::pwrite(m_fd, bytes.constData() + done, size_t(m_length - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            m_block.clear();
            m_blockStart = -1;
            raiseFromErrno(error);
        }
        done += n;
    }
    // Keep the read-ahead block as the file now is.
    if (m_blockStart >= 0) {
        const int64_t from = std::max(offset, m_blockStart);
        const int64_t to = std::min(offset + m_length, m_blockStart + int64_t(m_block.size()));
        if (from < to)
            std::memcpy(m_block.data() + (from - m_blockStart), bytes.constData() + (from - offset), size_t(to - from));
    }
    if (m_durable)
        sync();
}

void RecordFile::sync()
{
    checkOpen();
    int rc;
    do {
        rc = ::fdatasync(m_fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EINVAL && errno != EROFS)
        raiseFromErrno(errno);
}

} // namespace store
