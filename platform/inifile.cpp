#include "inifile.h"

#include "cp1252.h"
#include "safeio.h"

#include <QFile>

#include <cerrno>

namespace platform {
namespace {

int& lastWriteError()
{
    static int error = 0;
    return error;
}

struct Line {
    QByteArray text;   // without its line end
    QByteArray ending; // "\r\n", "\n" or "" for a last line without one
};

QList<Line> splitLines(const QByteArray& all)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.text = all.mid(start);
            start = all.size();
        } else {
            qsizetype end = nl;
            if (end > start && all[end - 1] == '\r') {
                --end;
                line.ending = "\r\n";
            } else {
                line.ending = "\n";
            }
            line.text = all.mid(start, end - start);
            start = nl + 1;
        }
        lines.append(line);
    }
    return lines;
}

QList<Line> readLines(const QString& file, bool* exists)
{
    QFile f(file);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    return splitLines(f.readAll());
}

QByteArray joinLines(const QList<Line>& lines)
{
    QByteArray out;
    for (const Line& line : lines)
        out += line.text + line.ending;
    return out;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionOf(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    if (!t.startsWith('['))
        return {};
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return {};
    return fromCp1252(t.mid(1, close - 1)).trimmed();
}

bool keyOf(const QByteArray& text, QString* key, QString* value)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('['))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return false;
    *key = fromCp1252(t.left(eq)).trimmed();
    if (value)
        *value = fromCp1252(t.mid(eq + 1)).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString GetINIString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue)
{
    bool exists = false;
    const QList<Line> lines = readLines(file, &exists);
    QString result = defaultValue;
    bool inSection = false;
    for (const Line& line : lines) {
        const QString s = sectionOf(line.text);
        if (!s.isNull()) {
            inSection = sameName(s, section.trimmed());
            continue;
        }
        QString k, v;
        if (inSection && keyOf(line.text, &k, &v) && sameName(k, key.trimmed())) {
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            result = v;
            break;
        }
    }
    // The caller's buffer holds 255 characters including the terminator.
    return result.left(254);
}

namespace {

// One key changed in the lines of a file; every other line stays as it was.
void setValue(QList<Line>& lines, const QString& section, const QString& key, const QString& value)
{
    const QByteArray newLine = toCp1252(key) + '=' + toCp1252(value);
    qsizetype sectionLine = -1;
    qsizetype lastInSection = -1; // last key line of the section
    qsizetype keyLine = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i].text);
        if (!s.isNull()) {
            if (inSection)
                break;
            inSection = sameName(s, section.trimmed());
            if (inSection) {
                sectionLine = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        QString k;
        if (keyOf(lines[i].text, &k, nullptr)) {
            lastInSection = i;
            if (sameName(k, key.trimmed())) {
                keyLine = i;
                break;
            }
        }
    }

    if (!lines.isEmpty() && lines.last().ending.isEmpty())
        lines.last().ending = "\r\n";
    if (keyLine >= 0) {
        lines[keyLine].text = newLine;
    } else if (sectionLine >= 0) {
        lines.insert(lastInSection + 1, Line{newLine, "\r\n"});
    } else {
        lines.append(Line{'[' + toCp1252(section) + ']', "\r\n"});
        lines.append(Line{newLine, "\r\n"});
    }
}

} // namespace

bool SetINIString(const QString& file, const QString& section, const QString& key,
                  const QString& value)
{
    INIFileEdit edit(file);
    edit.set(section, key, value);
    lastWriteError() = edit.save();
    return lastWriteError() == 0;
}

INIFileEdit::INIFileEdit(const QString& file)
    : m_file(file)
{
}

void INIFileEdit::set(const QString& section, const QString& key, const QString& value)
{
    m_changes.append(Change{section, key, value});
}

int INIFileEdit::save() const
{
    bool exists = false;
    QList<Line> lines = readLines(m_file, &exists);
    if (exists == false && QFile::exists(m_file))
        return EACCES; // there but unreadable: never overwrite what we could not read
    QByteArray out = joinLines(lines);
    // Each change on the content as the one before left it, read afresh as a
    // file is (a value may hold a line break).
    for (const Change& change : m_changes) {
        lines = splitLines(out);
        setValue(lines, change.section, change.key, change.value);
        out = joinLines(lines);
    }
    // The old file stays, byte for byte, until the new one is complete on disk.
    return replaceFile(m_file, out);
}

int lastINIWriteError()
{
    return lastWriteError();
}

} // namespace platform
