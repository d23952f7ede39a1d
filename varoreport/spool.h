#pragma once
#include "pageindex.h"
#include "spoolfolder.h"
#include "spoolformat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The spool file "page$.tmp", shared by every control of the process (and of
// the user). The file stays open. A building call formats its records into
// the spool's buffer; the buffer is written in one write when a page ends,
// when it has grown large, before anything reads the spool, and when the
// event loop next runs. A failed write is raised by the call whose records
// were in it; those records go, the earlier calls' records stay buffered for
// the next write. The page list is counted on as records are appended; the
// file is read again only when someone else has changed it.
namespace varo {

class Spool {
public:
    // Inline: every building call asks for it.
    static Spool& instance()
    {
        static Spool spool;
        return spool;
    }

    // The checked folder (checked again when it changed or vanished), with
    // every buffered record written to its file: for those who read it.
    const SpoolFolder& folder();

    // A building call: beginCall raises a write failure noticed since the
    // last call and gives the lines to format into; endCall writes them when
    // a page ended or the buffer is large, else on the event loop's next turn.
    // The file is opened now, so an unusable folder fails the call. Whatever
    // fails in between, abandonCall takes the call's records out again.
    SpoolRecords& beginCall()
    {
        // Within a page nothing but the call's own bytes is worked out here.
        m_pageEndChecked = false;
        if (m_callStart >= 0 || m_pendingErrorNumber != 0 || !m_inPage)
            beginCallSlowly();
        else
            m_callStart = m_records.size();
        return m_records;
    }
    void endCall()
    {
        if (m_callStart < 0)
            return;
        if (m_records.pageMarks().isEmpty() && m_records.size() < FlushThreshold && m_fd >= 0) {
            m_callStart = -1;
            if (!m_flushPosted)
                flushLater();
            return;
        }
        endCallSlowly();
    }
    void abandonCall();
    // Whether pageList() answers without reading the file: right after the
    // write at a page end, with nothing left to write.
    bool pageListReady() const
    {
        return m_pageEndChecked && m_scanLive && m_records.isEmpty() && m_fd >= 0 && m_pendingErrorNumber == 0;
    }

    // Writes what is buffered; on failure the file is cut back to where it
    // stood, the records stay buffered and the file error is thrown.
    void flush();

    // Deletes "page$.tmp" (what is buffered goes with it).
    void deleteSpool();
    // Deletes every "page$*.tmp"; errors are skipped.
    void deleteTempFiles();

    // The page list: one entry per "#endpage", the number of "#startpage"
    // lines before it. Command lines are told from value lines, so a text
    // that reads "#endpage" is no page end. Creates the file when missing.
    const QStringList& pageList();
    // Grows by one each time the page list was counted anew; while it stays
    // the same, the list has only been added to.
    quint64 pageListGeneration() const { return m_scanGeneration; }
    // Where the file's pages lie, as the preview's page index counts them,
    // while they are counted on in memory and all is written: the preview
    // then need not read a long report through to find its last page.
    std::optional<PageIndex::Known> knownPages() const;

    // Saves picture bytes as a new "page$NNNNNN.tmp" (six digits) and returns its path.
    QString saveImageCopy(const QByteArray& bytes);

    // The whole file (after a flush); empty when there is none. For readers.
    QByteArray readAll();

private:
    static constexpr qsizetype FlushThreshold = 256 * 1024;

    Spool() = default;
    ~Spool();
    void beginCallSlowly();
    void endCallSlowly();
    enum class Check {
        Open,        // only that a folder is open
        Environment, // and that the environment still names it
        Disk,        // and that it still stands
    };
    // Opens the folder when the check fails.
    void ensureFolder(Check check = Check::Disk);
    // Opens the file when it is not open; with checkDisk also when it was
    // deleted, and then the folder is checked on disk as well.
    void ensureFileOpen(bool checkDisk = true);
    void closeFile();
    // Writes the first `end` bytes of the buffer in one go; with checkDisk,
    // first notices a folder or file removed by someone else. With the
    // open call's records among them, a failure takes those out.
    void writeBuffer(bool checkDisk, qsizetype end);
    // Bytes of the buffer whose calls have returned.
    qsizetype finishedBytes() const { return m_callStart >= 0 ? m_callStart : m_records.size(); }
    void throwPendingError();
    void flushLater();
    bool fileUnchanged() const;
    // Notes the last bytes of what was just written at the file's end.
    void keepTail(QByteArrayView written);
    void rescanFile();

    struct PageScan {
        int count = 0;
        int pendingValues = 0;
        QStringList entries;
        // The page index's view of the same lines (its commands in any case).
        std::vector<PageIndex::Page> pages;
        bool pageOpen = false;
    };
    // A line starting at byte `at` of the file, the next one at `next`.
    static void scanLine(PageScan& scan, QByteArrayView line, qint64 at, qint64 next);
    static void scanLines(PageScan& scan, QByteArrayView data);
    static void noteStartPage(PageScan& scan, qint64 at, qint64 next);
    static void noteEndPage(PageScan& scan, qint64 at);

    SpoolFolder m_folder;
    int m_fd = -1;
    quint64 m_dev = 0;        // the file open as m_fd
    quint64 m_ino = 0;
    qint64 m_fileSize = 0;    // size of the file after our last write, as far as we know
    QByteArray m_fileTail;    // its last bytes then (up to 64), while m_scanLive
    SpoolRecords m_records;   // the buffer: records not yet written
    qsizetype m_callStart = -1; // where the open building call's records begin
    bool m_flushPosted = false;
    // Between a page's start and its end: the decimal separator was taken
    // when the page started and is kept for its records.
    bool m_inPage = false;
    // The building call that ended a page has just checked the folder and the
    // file and written all it had: its page list needs no second look.
    bool m_pageEndChecked = false;
    int m_pendingErrorNumber = 0;
    QString m_pendingErrorText;
    PageScan m_scan;
    bool m_scanLive = false;  // m_scan covers the file and the buffer
    quint64 m_scanGeneration = 0;
};

} // namespace varo
