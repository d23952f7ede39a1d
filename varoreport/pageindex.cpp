#include "pageindex.h"

#include "runtimeerror.h"
#include "spoolfolder.h"
#include "spoolformat.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace varo {

namespace {

constexpr qint64 TailBytes = 64;
constexpr qint64 FirstChunkBytes = 64 * 1024;
// Read in chunks no larger than this: an index of a long report holds no
// more than a chunk of the spool at a time.
constexpr qint64 LargestChunkBytes = 256 * 1024;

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
        platform::closeDescriptor(m_fd);
    m_fd = -1;
    restart();
}

void PageIndex::restart()
{
    m_scanned = 0;
    m_size = 0;
    m_tail.clear();
    m_pendingValues = 0;
    m_pages.clear();
    m_open = false;
    ++m_generation;
}

int PageIndex::count()
{
    scanUpTo(std::numeric_limits<int>::max());
    return static_cast<int>(m_pages.size());
}

const PageIndex::Page* PageIndex::page(int n)
{
    if (n < 1)
        return nullptr;
    scanUpTo(n);
    if (n > static_cast<int>(m_pages.size()))
        return nullptr;
    return &m_pages[static_cast<size_t>(n - 1)];
}

void PageIndex::scanUpTo(int n)
{
    // Page n is known once a later page began or it was closed.
    auto known = [&] {
        const auto pages = static_cast<qint64>(m_pages.size());
        return pages > n || (pages == n && !m_open);
    };
    qint64 chunk = FirstChunkBytes;
    while (m_fd >= 0 && m_scanned < m_size && !known()) {
        QByteArray data;
        if (!readFileRange(m_fd, m_scanned, std::min(chunk, m_size - m_scanned), data))
            raiseFileError(errno, QStringLiteral("Cannot read %1page$.tmp").arg(m_folderPath));
        if (data.isEmpty())
            break; // cut short since it was looked at
        const qint64 before = m_scanned;
        scan(data, m_scanned);
        if (m_scanned == before && before + data.size() >= m_size)
            break; // only a last line without its line end is left
        chunk = std::min<qint64>(chunk * 2, LargestChunkBytes);
        if (m_scanned == before)
            chunk = m_size - m_scanned; // a line longer than the chunk: the rest at once
    }
    // A page still open when the scan reached the end runs to the end of the
    // file (a last line without its line end included).
    if (m_open && !m_pages.empty() && !known())
        m_pages.back().end = m_size;
}

bool PageIndex::refresh(const SpoolFolder& folder, const Known* known)
{
    const int fd = folder.openFile(SpoolFileName, SpoolFolder::Access::Read);
    if (fd < 0) {
        if (errno == ENOENT) {
            clear();
            return false;
        }
        raiseFileError(errno, QStringLiteral("Cannot open %1page$.tmp").arg(folder.path()));
    }
    platform::FileIdentity st;
    if (!platform::identifyFile(fd, st) || !st.regular) {
        platform::closeDescriptor(fd);
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("%1page$.tmp is not a regular file").arg(folder.path()));
    }
    const qint64 size = st.size;
    bool sameFile = m_fd >= 0 && st.device == m_dev && st.file == m_ino && size >= m_scanned;
    if (sameFile && !m_tail.isEmpty()) {
        QByteArray tail;
        sameFile = readFileRange(fd, m_scanned - m_tail.size(), m_tail.size(), tail) && tail == m_tail;
    }
    if (m_fd >= 0)
        platform::closeDescriptor(m_fd);
    m_fd = fd;
    if (!sameFile) {
        restart();
        m_dev = st.device;
        m_ino = st.file;
    }
    // The pages are found when asked for: showing page 1 of a long report
    // reads its start only.
    m_size = size;
    m_folderPath = folder.path();
    if (m_open && !m_pages.empty())
        m_pages.back().end = m_scanned;
    if (known && known->pages && m_scanned < size && known->dev == st.device && known->ino == st.file
        && known->size == size)
        adopt(*known);
    return true;
}

void PageIndex::adopt(const Known& known)
{
    // The tail that tells a later refresh whether the file was rewritten;
    // one that is not what the writer wrote last (the file was rewritten to
    // the same size) is scanned instead.
    const qint64 keep = std::min<qint64>(TailBytes, known.size);
    QByteArray tail;
    if (!readFileRange(m_fd, known.size - keep, keep, tail) || tail != known.tail.right(keep))
        return;
    m_pages = *known.pages;
    m_open = known.lastOpen && !m_pages.empty();
    if (m_open)
        m_pages.back().end = known.size;
    m_pendingValues = 0;
    m_scanned = known.size;
    m_tail = tail;
}

void PageIndex::scan(const QByteArray& data, qint64 offset)
{
    const char* const base = data.constData();
    const char* const end = base + data.size();
    const char* p = base;
    while (true) {
        const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!nl)
            break; // a line without its end is scanned once it is whole
        QByteArrayView line(p, nl - p);
        const qint64 lineOffset = offset + (p - base);
        p = nl + 1;
        if (m_pendingValues > 0) {
            --m_pendingValues;
            continue;
        }
        if (line.isEmpty() || line.front() != '#')
            continue; // no command: neither a page line nor one with values
        if (line.endsWith('\r'))
            line.chop(1);
        const qint64 next = offset + (p - base);
        if (isCommand(line, "#startpage")) {
            if (m_open)
                m_pages.back().end = lineOffset;
            m_pages.push_back(Page{next, next, false});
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
    const qsizetype start = p - base;
    m_scanned = offset + start;
    if (m_open)
        m_pages.back().end = m_scanned;
    const qint64 keep = std::min<qint64>(TailBytes, m_scanned);
    if (start >= keep) {
        m_tail = data.mid(start - keep, keep);
    } else {
        // the tail reaches back into what an earlier scan read
        QByteArray tail;
        readFileRange(m_fd, m_scanned - keep, keep, tail);
        m_tail = tail;
    }
}

QByteArray PageIndex::read(const Page& page) const
{
    QByteArray out;
    if (m_fd < 0 || page.end <= page.start)
        return out;
    if (!readFileRange(m_fd, page.start, page.end - page.start, out))
        platform::raiseError(platform::ErrPathFileAccess, QStringLiteral("Cannot read page$.tmp"));
    return out;
}

} // namespace varo
