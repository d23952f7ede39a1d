#include "spool.h"

#include "runtimeerror.h"
#include "spoolformat.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>

namespace varo {

namespace {

using platform::writeFully;

QString spoolName()
{
    return QString::fromLatin1(SpoolFileName);
}

bool isPageCommand(QByteArrayView line, QByteArrayView name)
{
    return line.size() == name.size() && qstrnicmp(line.data(), name.data(), line.size()) == 0;
}

} // namespace

Spool::~Spool()
{
    try {
        flush(); // a host that ends without returning to the event loop
    } catch (...) {
        // nobody left to tell
    }
    closeFile();
}

const SpoolFolder& Spool::folder()
{
    flush();
    ensureFolder();
    return m_folder;
}

void Spool::ensureFolder(Check check)
{
    // getenv is not cheap: the environment is read again when a page starts,
    // when its records are written, and by every other entry.
    if (check == Check::Open && m_folder.isOpen())
        return;
    const bool sameEnvironment = m_folder.matchesEnvironment();
    if (sameEnvironment && (check != Check::Disk || m_folder.stillThere()))
        return;
    if (!sameEnvironment) {
        // What the finished calls buffered for the old folder goes there, if
        // it still can; an open call's records go to the new one.
        const qsizetype finished = finishedBytes();
        if (m_fd >= 0 && finished > 0)
            writeFully(m_fd, m_records.bytes().data(), finished);
        m_records.removeFront(finished);
        if (m_callStart > 0)
            m_callStart = 0;
    }
    // A folder removed under us is made again, and what is buffered goes there.
    closeFile();
    // One that fails its checks is written to by no later call either.
    m_folder = SpoolFolder();
    m_folder = SpoolFolder::open();
}

void Spool::closeFile()
{
    if (m_fd >= 0)
        platform::closeDescriptor(m_fd);
    m_fd = -1;
    m_scanLive = false;
}

void Spool::ensureFileOpen(bool checkDisk)
{
    if (m_fd >= 0) {
        if (!checkDisk)
            return;
        if (isLinked(m_fd))
            return; // the file stands, and so does the folder it is in
        closeFile(); // deleted behind our back: start a new file as the next writer would
        ensureFolder(Check::Disk); // and perhaps its folder with it
    }
    const int fd = m_folder.openFile(SpoolFileName, SpoolFolder::Access::Append);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            platform::raiseError(platform::ErrPathFileAccess,
                                 QStringLiteral("%1%2 is a symbolic link").arg(m_folder.path(), spoolName()));
        raiseFileError(error, QStringLiteral("Cannot open %1%2").arg(m_folder.path(), spoolName()));
    }
    platform::FileIdentity st;
    if (!platform::identifyFile(fd, st) || !st.regular) {
        platform::closeDescriptor(fd);
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("%1%2 is not a regular file").arg(m_folder.path(), spoolName()));
    }
    m_fd = fd;
    m_dev = st.device;
    m_ino = st.file;
    m_fileSize = st.size;
    m_scanLive = false;
}

void Spool::throwPendingError()
{
    if (m_pendingErrorNumber == 0)
        return;
    const int number = m_pendingErrorNumber;
    const QString text = m_pendingErrorText;
    m_pendingErrorNumber = 0;
    m_pendingErrorText.clear();
    platform::raiseError(number, text);
}

void Spool::flushLater()
{
    if (m_flushPosted || !QCoreApplication::instance())
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            Spool& spool = instance();
            spool.m_flushPosted = false;
            try {
                spool.flush();
            } catch (const platform::RuntimeError& error) {
                // No caller to tell now: the next building call reports it; the
                // records stay buffered for the next write.
                spool.m_pendingErrorNumber = error.number();
                spool.m_pendingErrorText = error.description();
            }
        },
        Qt::QueuedConnection);
}

void Spool::beginCallSlowly()
{
    abandonCall();
    throwPendingError();
    m_callStart = m_records.size();
    m_records.clearPageMarks();
    // Outside a page every call takes the separator of the moment; a page
    // takes it when it starts (SpoolRecords::startPage).
    if (!m_inPage)
        m_records.followLocale();
}

void Spool::abandonCall()
{
    if (m_callStart < 0)
        return;
    m_records.truncate(m_callStart);
    m_records.clearPageMarks();
    m_callStart = -1;
}

void Spool::endCallSlowly()
{
    try {
        const QByteArray& marks = m_records.pageMarks();
        const bool pageEnds = marks.contains('e');
        // A page's first records go where the environment says now; its
        // last ones are checked against the disk when they are written.
        if (!pageEnds)
            ensureFolder(marks.isEmpty() ? Check::Open : Check::Environment);
        ensureFileOpen(false);
        if (m_scanLive && !marks.isEmpty()) {
            // Whole records of our own: only their page lines change the
            // count. The buffer goes to the file's end.
            const std::vector<qsizetype>& at = m_records.pageMarkOffsets();
            for (qsizetype i = 0; i < marks.size(); ++i) {
                const qint64 line = m_fileSize + at[size_t(i)];
                if (marks[i] == 's') {
                    ++m_scan.count;
                    noteStartPage(m_scan, line, line + qint64(sizeof "#startpage\r\n" - 1));
                } else {
                    m_scan.entries.append(QString::number(m_scan.count));
                    noteEndPage(m_scan, line);
                }
            }
        }
        // A page is in the file when its footer returns, and readers (another
        // process too) see the report so far; a failure belongs to this call.
        if (pageEnds || m_records.size() >= FlushThreshold)
            writeBuffer(pageEnds, m_records.size());
        m_pageEndChecked = pageEnds;
        if (!marks.isEmpty())
            m_inPage = marks.back() == 's';
    } catch (...) {
        abandonCall();
        throw;
    }
    m_callStart = -1;
    m_records.clearPageMarks();
    if (!m_records.isEmpty())
        flushLater();
}

void Spool::flush()
{
    writeBuffer(true, finishedBytes());
}

void Spool::writeBuffer(bool checkDisk, qsizetype end)
{
    if (end <= 0)
        return;
    const qsizetype before = m_records.size();
    // A file that still stands is in the folder checked: the disk is asked
    // about the file only.
    ensureFolder(checkDisk ? Check::Environment : Check::Open);
    end -= before - m_records.size(); // what went to a former folder
    if (end <= 0)
        return;
    ensureFileOpen(checkDisk);
    qint64 written = 0;
    const bool ok = writeFully(m_fd, m_records.bytes().data(), end, &written);
    const int error = errno;
    if (!ok) {
        // Cut back what this write put there, so readers stay in step and
        // no record is in the file twice once the write is repeated.
        platform::FileIdentity st;
        if (written > 0 && platform::identifyFile(m_fd, st) && !platform::cutFileTo(m_fd, st.size - written)) {
            // the error below tells the host in any case
        }
        m_scanLive = false;
        // The failing call's records go; those of calls that returned stay.
        if (m_callStart >= 0 && end > m_callStart)
            abandonCall();
        raiseFileError(error, QStringLiteral("Cannot write %1%2").arg(m_folder.path(), spoolName()));
    }
    if (m_scanLive)
        keepTail(m_records.bytes().first(end));
    m_records.removeFront(end);
    if (m_callStart >= 0)
        m_callStart = std::max<qsizetype>(0, m_callStart - end);
    // Another writer shows as a size that differs from this one when the page list is read.
    m_fileSize += end;
}

void Spool::deleteSpool()
{
    ensureFolder();
    m_records.clear();
    m_callStart = -1;
    m_inPage = false;
    m_pendingErrorNumber = 0; // the records it was about went with the file
    closeFile();
    m_folder.deleteFile(SpoolFileName);
}

void Spool::deleteTempFiles()
{
    ensureFolder();
    m_records.clear();
    m_callStart = -1;
    m_inPage = false;
    m_pendingErrorNumber = 0;
    closeFile();
    m_folder.deleteTempFiles();
}

void Spool::noteStartPage(PageScan& scan, qint64 at, qint64 next)
{
    if (scan.pageOpen)
        scan.pages.back().end = at;
    scan.pages.push_back(PageIndex::Page{next, next, false});
    scan.pageOpen = true;
}

void Spool::noteEndPage(PageScan& scan, qint64 at)
{
    if (!scan.pageOpen)
        return;
    scan.pages.back().end = at;
    scan.pages.back().closed = true;
    scan.pageOpen = false;
}

void Spool::scanLine(PageScan& scan, QByteArrayView line, qint64 at, qint64 next)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (scan.pendingValues > 0) {
        --scan.pendingValues;
        return;
    }
    // The page list counts its own spelling; the page index takes the
    // commands in any case.
    if (line == "#startpage") {
        ++scan.count;
    } else if (line == "#endpage") {
        scan.entries.append(QString::number(scan.count));
    } else {
        const int values = spoolValueCount(line);
        if (values > 0)
            scan.pendingValues = values;
    }
    if (isPageCommand(line, "#startpage"))
        noteStartPage(scan, at, next);
    else if (isPageCommand(line, "#endpage"))
        noteEndPage(scan, at);
}

void Spool::scanLines(PageScan& scan, QByteArrayView data)
{
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size(); // a last line without its line end counts as well
        scanLine(scan, data.sliced(start, end - start), start, end + 1);
        start = end + 1;
    }
}

std::optional<PageIndex::Known> Spool::knownPages() const
{
    if (!m_scanLive || m_fd < 0 || !m_records.isEmpty() || m_pendingErrorNumber != 0)
        return std::nullopt;
    return PageIndex::Known{m_dev, m_ino, qint64(m_fileSize), &m_scan.pages, m_scan.pageOpen, m_fileTail};
}

void Spool::keepTail(QByteArrayView written)
{
    constexpr qsizetype TailBytes = 64;
    if (written.size() >= TailBytes) {
        m_fileTail = written.last(TailBytes).toByteArray();
        return;
    }
    m_fileTail.append(written.data(), written.size());
    if (m_fileTail.size() > TailBytes)
        m_fileTail.remove(0, m_fileTail.size() - TailBytes);
}

bool Spool::fileUnchanged() const
{
    platform::FileIdentity st;
    return m_fd >= 0 && platform::identifyFile(m_fd, st) && st.links > 0 && st.size == m_fileSize;
}

void Spool::rescanFile()
{
    flush();
    ensureFileOpen();
    const int fd = m_folder.openFile(SpoolFileName, SpoolFolder::Access::Read);
    if (fd < 0)
        raiseFileError(errno, QStringLiteral("Cannot open %1%2").arg(m_folder.path(), spoolName()));
    platform::FileIdentity st;
    QByteArray data;
    const bool ok = platform::identifyFile(fd, st) && st.regular && readFileRange(fd, 0, st.size, data);
    const int error = errno;
    platform::closeDescriptor(fd);
    if (!ok)
        raiseFileError(error, QStringLiteral("Cannot read %1%2").arg(m_folder.path(), spoolName()));
    m_scan = PageScan();
    ++m_scanGeneration;
    scanLines(m_scan, data);
    platform::FileIdentity mine;
    // Counting on in memory is right only while the file is the one we write
    // and ends with a whole line.
    m_scanLive = platform::identifyFile(m_fd, mine) && mine.file == st.file && mine.device == st.device
                 && data.size() == st.size && (data.isEmpty() || data.endsWith('\n'))
                 && m_scan.pendingValues == 0;
    m_fileSize = data.size();
    m_fileTail.clear();
    keepTail(data);
}

const QStringList& Spool::pageList()
{
    throwPendingError();
    // Right after the write at a page end (the footer's own page list) the
    // file is the one just checked, and nothing is left to write.
    const bool checked = m_pageEndChecked;
    m_pageEndChecked = false;
    if (checked && m_scanLive && m_records.isEmpty() && m_fd >= 0)
        return m_scan.entries;
    flush();
    ensureFolder();
    ensureFileOpen(); // the file exists from here on
    if (!m_scanLive || !fileUnchanged())
        rescanFile();
    return m_scan.entries;
}

QString Spool::saveImageCopy(const QByteArray& bytes)
{
    ensureFolder();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const quint32 n = 100000 + QRandomGenerator::global()->bounded(900000u);
        const QByteArray name = "page$" + QByteArray::number(n) + ".tmp";
        // A fresh name every time: another picture of the report is never replaced.
        const int fd = m_folder.openFile(name, SpoolFolder::Access::CreateNew);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            raiseFileError(errno, QStringLiteral("Cannot create %1%2").arg(m_folder.path(), QString::fromLatin1(name)));
        }
        const bool ok = writeFully(fd, bytes.constData(), bytes.size());
        const int error = errno;
        platform::closeDescriptor(fd);
        if (!ok) {
            m_folder.deleteFileQuietly(name);
            raiseFileError(error, QStringLiteral("Cannot write %1%2").arg(m_folder.path(), QString::fromLatin1(name)));
        }
        return m_folder.path() + QString::fromLatin1(name);
    }
    platform::raiseError(platform::ErrPathFileAccess,
                         QStringLiteral("No free picture name in %1").arg(m_folder.path()));
}

QByteArray Spool::readAll()
{
    flush();
    ensureFolder();
    const int fd = m_folder.openFile(SpoolFileName, SpoolFolder::Access::Read);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        raiseFileError(errno, QStringLiteral("Cannot open %1%2").arg(m_folder.path(), spoolName()));
    }
    platform::FileIdentity st;
    QByteArray data;
    const bool ok = platform::identifyFile(fd, st) && st.regular && readFileRange(fd, 0, st.size, data);
    platform::closeDescriptor(fd);
    if (!ok)
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("Cannot read %1%2").arg(m_folder.path(), spoolName()));
    return data;
}

} // namespace varo
