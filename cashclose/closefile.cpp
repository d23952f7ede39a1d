/*
 * Reads, checks and appends the close file, where each line holds one close as tab-separated
 * fields followed by a SHA-256 hex hash of the previous line's hash plus this line's body.
 * encodeBody writes the fields with texts escaped, and decodeLine reads them back and compares the
 * stored sums with recomputed ones. checkChain and parseCloses walk the lines with forEachLine,
 * carrying the previous hash forward from startHash, and note the first line whose chain, decoding
 * or sums fail. appendClose reads the whole file through its descriptor and numbers the new close
 * after the highest number found. It links the new line to the last line's hash, then writes,
 * syncs, and cuts the file back if either fails. Errors go through the platform raise functions;
 * reportBrokenChain turns them, and a broken chain, into message boxes.
 */
#include "closefile.h"

#include "messagebox.h"
#include "runtimeerror.h"
#include "safeio.h"

#include <QCryptographicHash>
#include <QDir>

namespace cashclose {
namespace {

constexpr char Tab = '\t';
// A fixed 19-character layout; dateTimeOf checks it by position, so the two must change together.
constexpr char DateFormat[] = "yyyy-MM-ddTHH:mm:ss";

// Texts may hold anything a user types; tabs and line ends must not split
// the line.
QByteArray escaped(const QString& text)
{
    // Works on UTF-8 bytes; bytes of multibyte characters are all 0x80 or above and never match
    // the four cases. Example: "a", tab, "b" becomes the four bytes a, backslash, t, b.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool unescaped(QByteArrayView field, QString& text)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the field's end, or before any letter but the four, makes the field
        // unreadable; `text` is then left as it was.
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    text = QString::fromUtf8(out);
    return true;
}

bool number(QByteArrayView field, qint64& value)
{
    // An empty or non-numeric field fails, and `value` is set to 0 anyway.
    bool ok = false;
    value = field.toLongLong(&ok);
    return ok;
}

bool number(QByteArrayView field, int& value)
{
    bool ok = false;
    value = field.toInt(&ok);
    return ok;
}

// "2026-03-06T22:15:03" by hand: QDateTime's format parser would take most
// of the time of reading ten thousand closes.
QDateTime dateTimeOf(QByteArrayView f)
{
    // Length and separators are checked first so `part` never slices out of range. A non-digit
    // part gives -1 and makes QDate or QTime invalid, as does a 30th of February; either way a
    // null QDateTime is returned.
    if (f.size() != 19 || f[4] != '-' || f[7] != '-' || f[10] != 'T' || f[13] != ':' || f[16] != ':')
        return {};
    const auto part = [f](qsizetype at, qsizetype n) {
        bool ok = false;
        const int v = f.sliced(at, n).toInt(&ok);
        return ok ? v : -1;
    };
    const QDate date(part(0, 4), part(5, 2), part(8, 2));
    const QTime time(part(11, 2), part(14, 2), part(17, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// The line's fields between tabs.
QList<QByteArrayView> fieldsOf(QByteArrayView line)
{
    // n tabs give n+1 fields, and an empty line gives one empty field. Since every encoded field
    // ends in a tab and the hash follows, the last field is the hash.
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(Tab, start);
        if (tab < 0) {
            fields << line.sliced(start);
            return fields;
        }
        fields << line.sliced(start, tab - start);
        start = tab + 1;
    }
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void raiseFor(int error, const QString& path)
{
    // A disk-full error gets the disk-full text, any other error the file-access text with the
    // native path; both say the close was not saved, and neither returns.
    if (platform::isDiskFull(error))
        platform::raiseError(platform::ErrDiskFull,
                             platform::diskFullText(path)
                                 + QStringLiteral(" Der Kassenabschluss wurde nicht gespeichert."));
    platform::raiseError(platform::ErrPathFileAccess,
                         platform::RuntimeError::standardDescription(platform::ErrPathFileAccess)
                             + QStringLiteral(": „%1“. Der Kassenabschluss wurde nicht gespeichert.")
                                   .arg(shownPath(path)));
}

// Walks the lines; `line` gets each without its line end, `complete` whether
// it had one.
template <class F>
void forEachLine(QByteArrayView content, F&& f)
{
    // A trailing "\n" yields no empty extra line, and empty content calls `f` never. Example:
    // "a\nb" gives ("a", true) then ("b", false).
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype end = content.indexOf('\n', start);
        if (end < 0) {
            f(content.sliced(start), false);
            return;
        }
        f(content.sliced(start, end - start), true);
        start = end + 1;
    }
}

// Whether a line at `place` carries that running number and the hash of
// its body after `previous`.
bool lineMatches(QByteArrayView line, bool complete, int place, QByteArrayView previous, QByteArrayView& hash)
{
    // `hash` is set from the last field, or the whole line if it has no tab, even when the check
    // fails, so callers can go on chaining from it. The hashed body runs up to and including the
    // last tab, exactly what encodeBody produced. Places count from 1, so the first line must
    // carry number 1.
    const qsizetype lastTab = line.lastIndexOf(Tab);
    const qsizetype firstTab = line.indexOf(Tab);
    if (lastTab < 0) {
        hash = line;
        return false;
    }
    hash = line.sliced(lastTab + 1);
    int nummer = 0;
    if (!complete || !number(line.first(firstTab), nummer) || nummer != place)
        return false;
    return hash == chainHash(previous, line.first(lastTab + 1));
}

} // namespace

QByteArray startHash()
{
    // The chain's seed, as wide as a hex SHA-256, used as the previous hash of the first line.
    return QByteArray(64, '0');
}

QByteArray chainHash(QByteArrayView previousHash, QByteArrayView body)
{
    // The hex text, not the raw digest, is returned and then fed to the next link.
    QCryptographicHash sha(QCryptographicHash::Sha256);
    sha.addData(previousHash);
    sha.addData(body);
    return sha.result().toHex();
}

QByteArray encodeBody(const Kassenabschluss& c)
{
    // Every field, the last included, ends in a tab, so body plus hash is the full line. The
    // spending count comes before the text/amount pairs, and the field order must match
    // decodeLine.
    QByteArray out;
    const auto add = [&out](const QByteArray& field) {
        out += field;
        out += Tab;
    };
    const auto num = [](qint64 v) { return QByteArray::number(v); };
    add(num(c.nummer));
    add(c.gespeichert.toString(QLatin1String(DateFormat)).toLatin1());
    add(num(c.abend));
    add(escaped(c.bezeichnung));
    add(escaped(c.datum));
    add(escaped(c.veranstaltung));
    add(num(c.buchungen));
    add(num(c.anfangsbestand));
    add(num(c.einnahmen));
    add(num(c.ausgaben.size()));
    for (const Ausgabe& a : c.ausgaben) {
        add(escaped(a.text));
        add(num(a.betrag));
    }
    QByteArray counts;
    for (size_t i = 0; i < c.anzahl.size(); ++i) {
        if (i > 0)
            counts += ' ';
        counts += num(c.anzahl[i]);
    }
    add(counts);
    // The sums are stored too, so the file can be read without this program.
    add(num(c.soll()));
    add(num(c.ist()));
    add(num(c.differenz()));
    add(escaped(c.begruendung));
    add(escaped(c.gezaehltVon));
    add(escaped(c.zweiterZaehler));
    add(num(c.entnahme));
    add(num(c.verbleibt()));
    add(num(c.ersetzt));
    add(escaped(c.berichtigungsgrund));
    return out;
}

bool decodeLine(QByteArrayView line, Kassenabschluss& c, bool* sumsAgree)
{
    const QList<QByteArrayView> f = fieldsOf(line);
    // Example: a close with 2 spendings has 22 + 2·2 = 26 fields.
    constexpr qsizetype Fixed = 10 + 1 + 10 + 1; // before the spendings, the count, after it, the hash
    if (f.size() < Fixed)
        return false;
    // On failure `c` may hold a partly filled close; parseCloses keeps it only when true is
    // returned.
    c = Kassenabschluss();
    qsizetype i = 0;
    int spendings = 0;
    if (!number(f[i++], c.nummer))
        return false;
    c.gespeichert = dateTimeOf(f[i++]);
    // The exact field count is checked before the spending loop, so no f[i++] below can run past
    // the list.
    if (!c.gespeichert.isValid() || !number(f[i++], c.abend) || !unescaped(f[i++], c.bezeichnung)
        || !unescaped(f[i++], c.datum) || !unescaped(f[i++], c.veranstaltung) || !number(f[i++], c.buchungen)
        || !number(f[i++], c.anfangsbestand) || !number(f[i++], c.einnahmen) || !number(f[i++], spendings)
        || spendings < 0 || f.size() != Fixed + 2 * qsizetype(spendings))
        return false;
    for (int k = 0; k < spendings; ++k) {
        Ausgabe a;
        if (!unescaped(f[i++], a.text) || !number(f[i++], a.betrag))
            return false;
        c.ausgaben << a;
    }
    // There must be exactly one space-separated count per entry of `anzahl`.
    const QList<QByteArray> counts = f[i++].toByteArray().split(' ');
    if (counts.size() != qsizetype(c.anzahl.size()))
        return false;
    for (size_t k = 0; k < c.anzahl.size(); ++k)
        if (!number(QByteArrayView(counts[k]), c.anzahl[k]))
            return false;
    qint64 soll = 0, ist = 0, differenz = 0, verbleibt = 0;
    if (!number(f[i++], soll) || !number(f[i++], ist) || !number(f[i++], differenz)
        || !unescaped(f[i++], c.begruendung) || !unescaped(f[i++], c.gezaehltVon)
        || !unescaped(f[i++], c.zweiterZaehler) || !number(f[i++], c.entnahme) || !number(f[i++], verbleibt)
        || !number(f[i++], c.ersetzt) || !unescaped(f[i++], c.berichtigungsgrund))
        return false;
    // The hash is only taken, not checked; lineMatches does that.
    c.hash = f[i].toByteArray();
    if (sumsAgree)
        *sumsAgree = soll == c.soll() && ist == c.ist() && differenz == c.differenz() && verbleibt == c.verbleibt();
    return true;
}

int checkChain(QByteArrayView content)
{
    int place = 0;
    int broken = 0;
    QByteArray previous = startHash();
    forEachLine(content, [&](QByteArrayView line, bool complete) {
        ++place;
        QByteArrayView hash;
        if (!broken && !lineMatches(line, complete, place, previous, hash))
            broken = place;
        previous = hash.toByteArray();
    });
    return broken;
}

CloseBook parseCloses(QByteArrayView content)
{
    // Every decodable line is kept, even after a break, so the closes can still be listed. A line
    // whose stored sums disagree with recomputed ones also marks the break.
    CloseBook book;
    int place = 0;
    QByteArray previous = startHash();
    forEachLine(content, [&](QByteArrayView line, bool complete) {
        ++place;
        QByteArrayView hash;
        const bool matches = lineMatches(line, complete, place, previous, hash);
        previous = hash.toByteArray();
        Kassenabschluss close;
        bool sumsAgree = false;
        const bool read = decodeLine(line, close, &sumsAgree);
        if (read)
            book.closes << close;
        if (!book.firstBroken && (!matches || !read || !sumsAgree))
            book.firstBroken = place;
    });
    return book;
}

QByteArray readCloseFile(const QString& path)
{
    const platform::FileStatus status = platform::statusOf(path);
    // A missing file reads as empty content, so no closes.
    if (!status.exists)
        return {};
    int fd = -1;
    if (const int error = platform::openFile(path, platform::OpenMode::Read, fd))
        platform::raiseFileError(error, path);
    QByteArray content;
    char buffer[64 * 1024];
    // Reads in 64 KiB chunks until a read returns 0 bytes; a read error closes the descriptor
    // before raising.
    for (;;) {
        qint64 got = 0;
        if (const int error = platform::readFile(fd, buffer, sizeof buffer, -1, got)) {
            platform::closeQuietly(fd);
            platform::raiseFileError(error, path);
        }
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    platform::closeQuietly(fd);
    return content;
}

CloseBook readCloses(const QString& path)
{
    return parseCloses(readCloseFile(path));
}

QString brokenChainText(int firstBroken)
{
    return QStringLiteral("Die Kassenabschlüsse ab Nr. %1 wurden außerhalb des Programms verändert.").arg(firstBroken);
}

void appendClose(const QString& path, Kassenabschluss& close)
{
    int fd = -1;
    if (const int error = platform::openFile(path, platform::OpenMode::ReadWrite, fd, 0644))
        raiseFor(error, path);
    platform::FileStatus status;
    if (const int error = platform::statusOf(fd, status)) {
        platform::closeQuietly(fd);
        raiseFor(error, path);
    }
    // A short read truncates `content` to what was read, and the write below goes at that size.
    QByteArray content(status.size, '\0');
    for (qint64 at = 0; at < status.size;) {
        qint64 got = 0;
        if (const int error = platform::readFile(fd, content.data() + at, status.size - at, at, got)) {
            platform::closeQuietly(fd);
            raiseFor(error, path);
        }
        if (got == 0) {
            content.truncate(at);
            break;
        }
        at += got;
    }

    // Numbers go on from the highest there, and the chain from the last
    // line, whatever was changed before it: nothing is repaired.
    int highest = 0;
    QByteArray previous = startHash();
    forEachLine(content, [&](QByteArrayView line, bool) {
        const qsizetype firstTab = line.indexOf(Tab);
        bool ok = false;
        const int n = line.first(firstTab < 0 ? line.size() : firstTab).toInt(&ok);
        if (ok && n > highest)
            highest = n;
        previous = line.sliced(line.lastIndexOf(Tab) + 1).toByteArray();
    });

    Kassenabschluss saved = close;
    saved.nummer = highest + 1;
    const QByteArray body = encodeBody(saved);
    saved.hash = chainHash(previous, body);
    QByteArray line;
    // After a torn last line without a line end, a "\n" is put first so the new line does not run
    // into it.
    if (!content.isEmpty() && !content.endsWith('\n'))
        line += '\n';
    line += body + saved.hash + '\n';

    const qint64 oldSize = content.size();
    int error = platform::writeAll(fd, path, line.constData(), line.size(), oldSize);
    if (!error)
        error = platform::syncFile(fd, path);
    // Any write or sync error truncates back to `oldSize` before raising.
    if (error) {
        // Cut back and synced, so neither a torn line nor a lost one remains.
        platform::truncateFile(fd, path, oldSize);
        platform::syncQuietly(fd);
        platform::closeQuietly(fd);
        raiseFor(error, path);
    }
    if (const int closeError = platform::closeFile(fd, path))
        raiseFor(closeError, path);
    // The caller's close gets its number and hash only after writing, syncing and closing all
    // succeeded; on any raise it is unchanged.
    close = saved;
}

void reportBrokenChain(const QString& dataFolder, QWidget* parent)
{
    const QString path = QDir(dataFolder).filePath(QString::fromLatin1(FileName));
    // Read errors are shown as an error box instead of propagating; a missing file reports
    // nothing.
    try {
        if (const int broken = checkChain(readCloseFile(path)))
            platform::MessageBoxes::show(parent, brokenChainText(broken), platform::MsgIcon::Exclamation);
    } catch (const platform::RuntimeError& e) {
        platform::MessageBoxes::error(parent, e.description());
    }
}

} // namespace cashclose
