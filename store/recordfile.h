#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// One open file of fixed-length records, numbered from 1.
//
// - open() creates a missing file empty; the file stays open for reading and
//   writing until close().
// - count() is the length in bytes divided by the record length, rounded down;
//   a trailing partial record is not counted.
// - read() of a number beyond the end gives an all-zero record and leaves the
//   file as it is.
// - write() puts the whole record at its place in one write that has reached
//   the operating system when it returns; a durable file is also synced to
//   disk. Writing beyond the end extends the file; a gap reads as zero bytes.
//   A write that fails (a full disk in the middle of the record, a failed
//   sync) leaves the file as it was: old bytes back, old length. Where even
//   that fails, the error says so instead of calling the file unchanged.
//
// close() lets go of the file even when the system reports a failure, and then
// raises it: on a network share or a full disk, writes that reached the system
// may first fail to reach the disk there (61 for a full disk, 57 for an I/O
// error, 75 for the others, each saying that the file may lack recent writes).
//
// Every failure is a platform::RuntimeError: 52 on a file that is not open,
// 63 for a record number below 1, 75/76/61/57 for what the system refused.
// Its text names the file (its path from the first open on).
//
// Reads come from a block read ahead (a scan from record 1 costs one system
// call per block); a write through this object keeps that block current. A
// file changed through another object (or replaced on disk) is seen after
// close() and open() - the way every file of the program is rebuilt.
namespace store {

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    void open(const QString& path, int recordLength);
    void close();
    // The same without a word, for a file whose content is kept elsewhere (one
    // just replaced by its rebuilt copy) or already given up after a failure.
    void closeQuietly() noexcept;
    bool isOpen() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    int recordLength() const { return m_length; }

    // Booking files: every write is synced to disk before write() returns.
    void setDurable(bool durable) { m_durable = durable; }
    bool durable() const { return m_durable; }

    int64_t count() const;
    int64_t sizeInBytes() const;

    // The record's bytes (recordLength of them; zero bytes past the end).
    QByteArray readBytes(int64_t number) const;
    // The same bytes without a copy, for scans that look at a few fields of
    // every record; valid until the next call on this object.
    QByteArrayView view(int64_t number) const
    {
        // A record inside the read-ahead block needs no call at all.
        const int64_t offset = (number - 1) * m_length;
        if (number >= 1 && m_blockStart >= 0 && offset >= m_blockStart
            && offset + m_length <= m_blockStart + m_block.size())
            return QByteArrayView(m_block.constData() + (offset - m_blockStart), m_length);
        return QByteArrayView(recordData(number), m_length);
    }
    // The same when the record is in the read-ahead block (looking at it then
    // cannot fail); an empty view otherwise.
    QByteArrayView viewIfRead(int64_t number) const
    {
        const int64_t offset = (number - 1) * m_length;
        if (number >= 1 && m_blockStart >= 0 && offset >= m_blockStart
            && offset + m_length <= m_blockStart + m_block.size())
            return QByteArrayView(m_block.constData() + (offset - m_blockStart), m_length);
        return {};
    }
    void writeBytes(int64_t number, const QByteArray& bytes);
    // Syncs what was written to disk.
    void sync();

    template <class R>
    R read(int64_t number) const
    {
        checkLength(R::Length);
        return R::decode(recordData(number), R::Length);
    }
    // The same into an existing record (see the records' decode).
    template <class R>
    void read(int64_t number, R& into) const
    {
        // A scan's record is in the read-ahead block: no call, no copy.
        if (m_length == R::Length && m_blockStart >= 0 && number >= 1
            && number <= (m_blockStart + m_block.size()) / R::Length) {
            const int64_t offset = (number - 1) * R::Length;
            if (offset >= m_blockStart) {
                R::decode(m_block.constData() + (offset - m_blockStart), R::Length, into);
                return;
            }
        }
        checkLength(R::Length);
        R::decode(recordData(number), R::Length, into);
    }
    template <class R>
    void write(int64_t number, const R& record)
    {
        checkLength(R::Length);
        writeBytes(number, record.encode());
    }

private:
    // The record's bytes in the read-ahead block, or in a zero-filled buffer
    // past the end; valid until the next call on this object.
    const char* recordData(int64_t number) const;
    // After a failed write of which `written` bytes went through: the file as
    // it was before it. False when that could not be done.
    bool undoWrite(int64_t offset, const QByteArray& before, int64_t written, int64_t oldSize);
    void checkOpen() const;
    void checkLength(int length) const;
    void checkNumber(int64_t number) const;

    QString m_path;
    int m_fd = -1;
    int m_length = 0;
    bool m_durable = false;

    // Read-ahead block: bytes from m_blockStart, as the file held them.
    mutable QByteArray m_block;
    mutable int64_t m_blockStart = -1;
    mutable QByteArray m_partial;
};

} // namespace store
