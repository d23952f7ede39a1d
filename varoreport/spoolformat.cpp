#include "spoolformat.h"

#include "cp1252.h"
#include "runtimeerror.h"
#include "units.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace varo {

namespace {
constexpr QByteArrayView CrLf = "\r\n";
}

float toTwips(double cm)
{
    const double product = platform::units::cmToTwips(cm);
    if (!std::isfinite(product) || std::fabs(product) > std::numeric_limits<float>::max())
        platform::raiseError(platform::ErrOverflow, QStringLiteral("Overflow: %1 cm").arg(cm));
    return static_cast<float>(product);
}

namespace {

// The general form of a single into `out` (room for 32 characters); returns the end.
char* writeSpoolNumber(char* out, float value, QByteArrayView decimalPoint)
{
    if (value == 0.0f || std::isnan(value)) {
        *out = '0';
        return out + 1;
    }
    // Whole numbers below 10^7 print as they are, the common case.
    const double d = static_cast<double>(value);
    if (std::fabs(d) < 1e7 && d == std::trunc(d))
        return std::to_chars(out, out + 32, static_cast<qint64>(d)).ptr;
    // Seven significant digits in the general form, as printf's %.7G writes
    // it: "850.5", "1.234568E+07", "1E-05".
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::general, 7).ptr;
    char* o = out;
    for (const char* c = digits; c != end; ++c) {
        if (*c == '.') {
            for (const char p : decimalPoint)
                *o++ = p;
        } else {
            *o++ = (*c >= 'a' && *c <= 'z') ? char(*c - 'a' + 'A') : *c;
        }
    }
    return o;
}

} // namespace

QByteArray formatSpoolNumber(float value, QByteArrayView decimalPoint)
{
    char buffer[64];
    const QByteArrayView point = decimalPoint.size() <= 8 ? decimalPoint : QByteArrayView(".");
    return QByteArray(buffer, writeSpoolNumber(buffer, value, point) - buffer);
}

QByteArray localeDecimalPoint()
{
    // Asked for by every building call: worked out again only when the default
    // locale is another one.
    static QLocale known;
    static QByteArray point;
    const QLocale now;
    if (point.isEmpty() || !(now == known)) {
        known = now;
        point = platform::toCp1252(now.decimalPoint());
        if (point.isEmpty())
            point = QByteArrayLiteral(".");
    }
    return point;
}

double ReadSpoolNumber(QByteArrayView line)
{
    // Longest leading part of the form [blanks][sign]digits[.digits][E[sign]digits].
    QByteArray text = line.toByteArray();
    text.replace(',', '.');
    const char* s = text.constData();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    const qsizetype start = i;
    if (i < size && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < size && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < size && s[i] == '.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < size && s[j] >= '0' && s[j] <= '9') {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < size && (s[i] == 'E' || s[i] == 'e')) {
        qsizetype j = i + 1;
        if (j < size && (s[j] == '+' || s[j] == '-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < size && s[j] >= '0' && s[j] <= '9') {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    const QByteArray number(s + start, i - start);
    return std::strtod(number.constData(), nullptr);
}

double ReadSpoolNumber(const QString& line)
{
    return ReadSpoolNumber(QByteArrayView(platform::toCp1252(line)));
}

QByteArray spoolText(const QString& text)
{
    QByteArray bytes = platform::toCp1252(text);
    if (!bytes.contains('\r') && !bytes.contains('\n'))
        return bytes;
    bytes.replace("\r\n", " ");
    for (char& c : bytes) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return bytes;
}

int spoolValueCount(QByteArrayView command)
{
    if (command.size() < 2 || command.front() != '#')
        return -1;
    static constexpr struct {
        QByteArrayView name;
        int values;
    } commands[] = {
        {"#startpage", 0}, {"#endpage", 0},       {"#fontname", 1},      {"#fontsize", 1},
        {"#fontbold", 1},  {"#fontunderline", 1}, {"#fontitalic", 1},    {"#fontstrikethru", 1},
        {"#fontcolor", 1}, {"#y", 1},             {"#x", 1},             {"#txt_l", 1},
        {"#txt_r", 1},     {"#txt_c", 1},         {"#fill", 1},          {"#color", 1},
        {"#line", 6},      {"#img", 5},
    };
    // Lower case is the rule, and a page index reads every command line:
    // the length picks the few names to compare.
    const qsizetype size = command.size();
    const char* d = command.data();
    auto is = [&](QByteArrayView name) { return std::memcmp(name.data(), d, size_t(size)) == 0; };
    switch (size) {
    case 2:
        if (d[1] == 'y' || d[1] == 'x')
            return 1;
        break;
    case 4:
        if (is("#img"))
            return 5;
        break;
    case 5:
        if (is("#fill"))
            return 1;
        if (is("#line"))
            return 6;
        break;
    case 6:
        if (is("#txt_l") || is("#txt_r") || is("#txt_c") || is("#color"))
            return 1;
        break;
    case 8:
        if (is("#endpage"))
            return 0;
        break;
    case 9:
        if (is("#fontname") || is("#fontsize") || is("#fontbold"))
            return 1;
        break;
    case 10:
        if (is("#startpage"))
            return 0;
        if (is("#fontcolor"))
            return 1;
        break;
    case 11:
        if (is("#fontitalic"))
            return 1;
        break;
    case 14:
        if (is("#fontunderline"))
            return 1;
        break;
    case 15:
        if (is("#fontstrikethru"))
            return 1;
        break;
    default:
        break;
    }
    for (const auto& c : commands) {
        if (c.name.size() == size && qstrnicmp(c.name.data(), command.data(), size) == 0)
            return c.values;
    }
    return -1;
}

void SpoolRecords::command(QByteArrayView command)
{
    raw(command);
}

void SpoolRecords::startPage()
{
    raw("#startpage");
    m_pageMarks.append('s');
}

void SpoolRecords::endPage()
{
    raw("#endpage");
    m_pageMarks.append('e');
}

char* SpoolRecords::grow(qsizetype bytes)
{
    const qsizetype at = m_out.size();
    if (m_out.capacity() < at + bytes)
        m_out.reserve(std::max<qsizetype>(2 * m_out.capacity(), at + bytes + 4096));
    m_out.resize(at + bytes);
    return m_out.data() + at;
}

void SpoolRecords::shrinkTo(const char* end)
{
    m_out.resize(end - m_out.constData());
}

void SpoolRecords::raw(QByteArrayView line)
{
    char* o = grow(line.size() + 2);
    std::memcpy(o, line.data(), size_t(line.size()));
    o[line.size()] = '\r';
    o[line.size() + 1] = '\n';
}

void SpoolRecords::number(float value)
{
    if (m_decimalPoint.size() > 8) {
        raw(formatSpoolNumber(value, m_decimalPoint));
        return;
    }
    char* o = writeSpoolNumber(grow(64), value, m_decimalPoint);
    *o++ = '\r';
    *o++ = '\n';
    shrinkTo(o);
}

void SpoolRecords::integer(qint64 value)
{
    char* begin = grow(24);
    char* o = std::to_chars(begin, begin + 22, value).ptr;
    *o++ = '\r';
    *o++ = '\n';
    shrinkTo(o);
}

void SpoolRecords::text(const QString& value)
{
    // Windows-1252 straight into the lines; a line break inside the text
    // becomes one space, as spoolText makes it.
    const qsizetype n = value.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(value.constData());
    char* o = grow(n + 2);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                    ++i;
                *o++ = ' ';
            } else {
                *o++ = char(c);
            }
        } else if (c >= 0xA0 && c <= 0xFF) {
            *o++ = char(c);
        } else {
            // A surrogate pair is one character the code page lacks: one '?'.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                ++i;
            *o++ = platform::toCp1252Char(QChar(c));
        }
    }
    *o++ = '\r';
    *o++ = '\n';
    shrinkTo(o);
}

void SpoolRecords::textRecord(const SpoolFont& font, float xTwips, float yTwips,
                              QByteArrayView textCommand, const QString& text)
{
    if (!m_haveLastFont || !(font == m_lastFont)) {
        SpoolRecords lines(m_decimalPoint);
        lines.command("#fontname");
        lines.text(font.name);
        lines.command("#fontsize");
        lines.integer(font.size);
        lines.command("#fontbold");
        lines.integer(font.bold ? 1 : 0);
        lines.command("#fontunderline");
        lines.integer(font.underline ? 1 : 0);
        lines.command("#fontitalic");
        lines.integer(font.italic ? 1 : 0);
        lines.command("#fontstrikethru");
        lines.integer(font.strikeOut ? 1 : 0);
        lines.command("#fontcolor");
        lines.integer(font.color);
        m_lastFont = font;
        m_lastFontLines = lines.take();
        m_haveLastFont = true;
    }
    m_out.append(m_lastFontLines);
    command("#y");
    number(yTwips);
    command("#x");
    number(xTwips);
    command(textCommand);
    this->text(text);
}

void SpoolRecords::corners(float x1, float y1, float x2, float y2)
{
    number(x1);
    number(y1);
    number(x2);
    number(y2);
}

void SpoolRecords::outlineBox(float x1, float y1, float x2, float y2)
{
    command("#fill");
    integer(1);
    command("#color");
    integer(0);
    command("#line");
    corners(x1, y1, x2, y2);
    raw("");
    raw("B");
}

void SpoolRecords::filledBox(float x1, float y1, float x2, float y2, qint32 color)
{
    command("#fill");
    integer(1);
    command("#color");
    integer(0);
    command("#line");
    corners(x1, y1, x2, y2);
    integer(color);
    raw("BF");
}

void SpoolRecords::patternedBox(float x1, float y1, float x2, float y2, qint32 style,
                                qint32 color)
{
    command("#fill");
    integer(style);
    command("#color");
    integer(color);
    command("#line");
    corners(x1, y1, x2, y2);
    raw("");
    raw("B");
}

void SpoolRecords::imageRecord(const QString& path, float x, float y, float width, float height)
{
    command("#img");
    text(path);
    number(x);
    number(y);
    number(width);
    number(height);
}

QByteArray SpoolRecords::take()
{
    QByteArray out;
    out.swap(m_out);
    m_pageMarks.clear();
    return out;
}

} // namespace varo
