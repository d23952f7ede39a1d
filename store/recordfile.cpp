#include "recordfile.h"

#include "runtimeerror.h"
#include "safeio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace store {
namespace {

constexpr int64_t BlockBytes = 64 * 1024;

// The file in a message: its whole path, as the system writes paths.
QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A failure of one file: the error's usual text and the file's path, then
// what is to be said beyond it. A file never opened has no path to name.
[[noreturn]] void raiseNamed(int number, const QString& path, const QString& after = {})
{
    QString text = platform::RuntimeError::standardDescription(number);
    if (!path.isEmpty())
        text += QStringLiteral(": „%1“").arg(shownPath(path));
    platform::raiseError(number, text + after);
}

int numberOfErrno(int error)
{
    if (platform::isDiskFull(error))
        return platform::ErrDiskFull;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return platform::ErrPathNotFound;
    case EIO:
        return 57;
    case EMFILE:
    case ENFILE:
        return 67;
    default:
        return platform::ErrPathFileAccess;
    }
}

[[noreturn]] void raiseFromErrno(int error, const QString& path)
{
    const int number = numberOfErrno(error);
    if (number == platform::ErrDiskFull)
        platform::raiseError(number, platform::diskFullText(path));
    raiseNamed(number, path);
}

// A write that failed and whose take-back failed too: the file is not as it
// was, and saying "nicht geändert" would be wrong.
[[noreturn]] void raiseNotTakenBack(int error, const QString& path, int64_t number)
{
    const int code = numberOfErrno(error);
    const QString what = QStringLiteral("Datensatz %1 in „%2“ konnte nicht gespeichert und auch nicht "
                                        "zurückgenommen werden; die Datei ist möglicherweise teilweise geändert.")
                             .arg(number)
                             .arg(shownPath(path));
    if (code == platform::ErrDiskFull)
        platform::raiseError(code, QStringLiteral("Datenträger voll: Auf dem Datenträger ist kein Platz mehr. ") + what
                                       + QStringLiteral(" Bitte Platz schaffen und den Schritt wiederholen."));
    platform::raiseError(code, platform::RuntimeError::standardDescription(code) + QStringLiteral(": ") + what
                                   + QStringLiteral(" Bitte den Schritt wiederholen."));
}

} // namespace

RecordFile::~RecordFile()
{
    platform::closeQuietly(m_fd);
}

void RecordFile::open(const QString& path, int recordLength)
{
    if (recordLength < 1)
        raiseNamed(platform::ErrBadRecordLength, path);
    if (m_fd >= 0)
        raiseNamed(55, m_path); // already open
    // Named from here on, also when the open fails and the file stays closed.
    m_path = path;
    int fd = -1;
    if (const int error = platform::openFile(path, platform::OpenMode::ReadWrite, fd)) {
        if (error == EISDIR)
            raiseNamed(platform::ErrPathFileAccess, path, QStringLiteral(" ist ein Ordner, keine Datei."));
        raiseFromErrno(error, path);
    }
    platform::FileStatus st;
    if (platform::statusOf(fd, st) != 0 || !st.regular) {
        const bool folder = st.folder;
        platform::closeQuietly(fd);
        raiseNamed(platform::ErrPathFileAccess, path,
                   folder ? QStringLiteral(" ist ein Ordner, keine Datei.") : QStringLiteral(" ist keine Datei."));
    }
    m_fd = fd;
    m_length = recordLength;
    m_block.clear();
    m_blockStart = -1;
}

void RecordFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    m_block.clear();
    m_blockStart = -1;
    // The descriptor is gone whatever close() said; its failure means the
    // system could not store what was written (a network share writes back
    // at the latest here).
    if (const int error = platform::closeFile(fd, m_path)) {
        const QString name = QFileInfo(m_path).fileName();
        if (platform::isDiskFull(error))
            platform::raiseError(platform::ErrDiskFull,
                                 QStringLiteral("Datenträger voll: „%1“ konnte beim Schließen nicht vollständig "
                                                "gespeichert werden; zuletzt Geschriebenes fehlt dort möglicherweise.")
                                     .arg(name));
        switch (error) {
        case EIO:
            platform::raiseError(57, QStringLiteral("Ein-/Ausgabefehler beim Schließen von „%1“; zuletzt "
                                                    "Geschriebenes fehlt dort möglicherweise.")
                                         .arg(name));
        default:
            platform::raiseError(platform::ErrPathFileAccess,
                                 QStringLiteral("Fehler beim Schließen von „%1“; zuletzt Geschriebenes fehlt dort "
                                                "möglicherweise.")
                                     .arg(name));
        }
    }
}

void RecordFile::closeQuietly() noexcept
{
    platform::closeQuietly(m_fd);
    m_fd = -1;
    m_block.clear();
    m_blockStart = -1;
}

void RecordFile::checkOpen() const
{
    if (m_fd < 0)
        raiseNamed(platform::ErrBadFileName, m_path,
                   m_path.isEmpty() ? QString() : QStringLiteral(" ist nicht geöffnet."));
}

void RecordFile::checkLength(int length) const
{
    checkOpen();
    if (length != m_length)
        raiseNamed(platform::ErrBadRecordLength, m_path);
}

void RecordFile::checkNumber(int64_t number) const
{
    checkOpen();
    if (number < 1 || number > INT64_MAX / 4 / m_length)
        raiseNamed(platform::ErrBadRecordNumber, m_path, QStringLiteral(" (Datensatz %1)").arg(number));
}

int64_t RecordFile::sizeInBytes() const
{
    checkOpen();
    platform::FileStatus st;
    if (const int error = platform::statusOf(m_fd, st))
        raiseFromErrno(error, m_path);
    return st.size;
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
            qint64 n = 0;
            if (const int error = platform::readFile(m_fd, m_block.data() + got, m_block.size() - got, offset + got, n)) {
                m_block.clear();
                m_blockStart = -1;
                raiseFromErrno(error, m_path);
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
        raiseNamed(platform::ErrBadRecordLength, m_path);
    const int64_t offset = (number - 1) * m_length;
    // What the write covers of the file as it is, to put back if it fails:
    // a record is either written whole or not at all.
    const int64_t oldSize = sizeInBytes();
    QByteArray before;
    if (offset < oldSize) {
        before.resize(std::min<int64_t>(m_length, oldSize - offset));
        int64_t got = 0;
        while (got < before.size()) {
            qint64 n = 0;
            if (const int error = platform::readFile(m_fd, before.data() + got, before.size() - got, offset + got, n))
                raiseFromErrno(error, m_path);
            if (n == 0)
                break;
            got += n;
        }
        before.resize(got);
    }
    qint64 written = 0;
    int error = platform::writeAll(m_fd, m_path, bytes.constData(), m_length, offset, &written);
    if (!error && m_durable)
        error = platform::syncFile(m_fd, m_path);
    if (error) {
        if (!undoWrite(offset, before, written, oldSize))
            raiseNotTakenBack(error, m_path, number);
        raiseFromErrno(error, m_path);
    }
    // Keep the read-ahead block as the file now is.
    if (m_blockStart >= 0) {
        const int64_t from = std::max(offset, m_blockStart);
        const int64_t to = std::min(offset + m_length, m_blockStart + int64_t(m_block.size()));
        if (from < to)
            std::memcpy(m_block.data() + (from - m_blockStart), bytes.constData() + (from - offset), size_t(to - from));
    }
}

bool RecordFile::undoWrite(int64_t offset, const QByteArray& before, int64_t written, int64_t oldSize)
{
    m_block.clear();
    m_blockStart = -1;
    bool restored = true;
    // The old bytes the write went over go back where they were (that needs
    // no new space); a grown file is cut back to its old length.
    const int64_t changed = std::min<int64_t>(written, before.size());
    if (changed > 0 && platform::writeAll(m_fd, m_path, before.constData(), changed, offset) != 0)
        restored = false;
    platform::FileStatus st;
    if (platform::statusOf(m_fd, st) != 0)
        restored = false;
    else if (st.size != oldSize && platform::truncateFile(m_fd, m_path, oldSize) != 0)
        restored = false;
    // What every reader sees is the old file again; whether the disk has the
    // bytes is what the failure being reported already says.
    platform::syncQuietly(m_fd);
    return restored;
}

void RecordFile::sync()
{
    checkOpen();
    if (const int error = platform::syncFile(m_fd, m_path))
        raiseFromErrno(error, m_path);
}

} // namespace store
