#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// Where each page of the spool starts and ends, as the preview counts pages:
// commands compared in lower case, value lines stepped over. Page n runs from
// the line after the n-th "#startpage" to its "#endpage", the next
// "#startpage" or the end of the file. The index follows the file as it
// grows and starts afresh when it was replaced or cut.
namespace varo {

class SpoolFolder;

class PageIndex {
public:
    struct Page {
        qint64 start = 0;   // offset of the page's first line
        qint64 end = 0;     // offset of the line that ends it, or the file size
        bool closed = false;
    };

    // The pages someone already knows of a file (the spool's writer of the
    // file it writes), counted by the same rules; an open last page runs to
    // the end of the file.
    struct Known {
        quint64 dev = 0;
        quint64 ino = 0;
        qint64 size = 0;
        const std::vector<Page>* pages = nullptr;
        bool lastOpen = false;
        QByteArray tail; // the file's last bytes as written (up to 64)
    };

    // Brings the index up to date with the spool in folder; false when there
    // is no spool file. Throws the file errors of reading it. The file is
    // read as far as the pages asked for need; pages known for the file as
    // it is now are taken instead of reading it.
    bool refresh(const SpoolFolder& folder, const Known* known = nullptr);
    // Reads bytes [start, end) of the spool opened by the last refresh.
    QByteArray read(const Page& page) const;

    // Reads the file to its end to count.
    int count();
    // Page n, 1-based; nullptr when there is no such page. Valid until the
    // next call of the index.
    const Page* page(int n);
    // Changes whenever the index was started afresh.
    quint64 generation() const { return m_generation; }

    void clear();
    ~PageIndex();

private:
    void restart();
    void adopt(const Known& known);
    void scan(const QByteArray& data, qint64 offset);
    void scanUpTo(int n);

    int m_fd = -1;
    quint64 m_dev = 0;
    quint64 m_ino = 0;
    qint64 m_size = 0;          // the file's size at the last refresh
    QString m_folderPath;
    qint64 m_scanned = 0;       // bytes of whole lines scanned
    QByteArray m_tail;          // the last bytes scanned, to notice a rewrite
    int m_pendingValues = 0;
    std::vector<Page> m_pages;
    bool m_open = false;        // the last page has not ended yet
    quint64 m_generation = 0;
};

} // namespace varo
