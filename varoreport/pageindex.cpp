#include "pageindex.h"

#include "runtimeerror.h"
#include "spoolfolder.h"
#include "spoolformat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

constexpr qint64 TailBytes = 64;

bool readRange(int fd, qint64 offset, qint64 size, QByteArray& out)
{
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, static_cast<size_t>(size - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    out.resize(done);
    return true;
}

bool isCommand(QByteArrayView line, QByteArrayView name)
{
    return line.size() == name.size() && qstrnicmp(line.data(), name.data(), line.size()) == 0;
}

} // namespace

PageIndex::~PageIndex()
{
    clear();
}

void PageIndex::clear()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    restart();
}

void PageIndex::restart()
{
    m_scanned = 0;
    m_tail.clear();
    m_pendingValues = 0;
    m_pages.clear();
    m_open = false;
    ++m_generation;
}

const PageIndex::Page* PageIndex::page(int n) const
{
    if (n < 1 || n > count())
        return nullptr;
    return &m_pages[static_cast<size_t>(n - 1)];
}

bool PageIndex::refresh(const SpoolFolder& folder)
{
    const int fd = folder.openFile(SpoolFileName, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) {
            clear();
            return false;
        }
        raiseFileError(errno, QStringLiteral("Cannot open %1page$.tmp").arg(folder.path()));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("%1page$.tmp is not a regular file").arg(folder.path()));
    }
    const qint64 size = st.st_size;
    bool sameFile = m_fd >= 0 && st.st_dev == m_dev && st.st_ino == m_ino && size >= m_scanned;
    if (sameFile && !m_tail.isEmpty()) {
        QByteArray tail;
        sameFile = readRange(fd, m_scanned - m_tail.size(), m_tail.size(), tail) && tail == m_tail;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    if (!sameFile) {
        restart();
        m_dev = st.st_dev;
        m_ino = st.st_ino;
    }
    if (size > m_scanned) {
        QByteArray data;
        if (!readRange(fd, m_scanned, size - m_scanned, data))
            raiseFileError(errno, QStringLiteral("Cannot read %1page$.tmp").arg(folder.path()));
        scan(data, m_scanned);
    }
    // A page still open runs to the end of the file (a last line without its
    // line end included).
    if (m_open && !m_pages.empty())
        m_pages.back().end = size;
    return true;
}

void PageIndex::scan(const QByteArray& data, qint64 offset)
{
    qsizetype start = 0;
    while (true) {
        const qsizetype nl = data.indexOf('\n', start);
        if (nl < 0)
            break; // a line without its end is scanned once it is whole
        QByteArrayView line(data.constData() + start, nl - start);
        if (line.endsWith('\r'))
            line.chop(1);
        const qint64 lineOffset = offset + start;
        start = nl + 1;
        if (m_pendingValues > 0) {
            --m_pendingValues;
            continue;
        }
        if (isCommand(line, "#startpage")) {
            if (m_open)
                m_pages.back().end = lineOffset;
            m_pages.push_back(Page{offset + start, offset + start, false});
            m_open = true;
        } else if (isCommand(line, "#endpage")) {
            if (m_open) {
                m_pages.back().end = lineOffset;
                m_pages.back().closed = true;
                m_open = false;
            }
        } else {
            const int values = spoolValueCount(line);
            if (values > 0)
                m_pendingValues = values;
        }
    }
    m_scanned = offset + start;
    if (m_open)
        m_pages.back().end = m_scanned;
    const qint64 keep = std::min<qint64>(TailBytes, m_scanned);
    if (start >= keep) {
        m_tail = data.mid(start - keep, keep);
    } else {
        // the tail reaches back into what an earlier scan read
        QByteArray tail;
        readRange(m_fd, m_scanned - keep, keep, tail);
        m_tail = tail;
    }
}

QByteArray PageIndex::read(const Page& page) const
{
    QByteArray out;
    if (m_fd < 0 || page.end <= page.start)
        return out;
    if (!readRange(m_fd, page.start, page.end - page.start, out))
        platform::raiseError(platform::ErrPathFileAccess, QStringLiteral("Cannot read page$.tmp"));
    return out;
}

} // namespace varo
