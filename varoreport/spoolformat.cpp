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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varo {

namespace {
constexpr QByteArrayView CrLf = "\r\n";
}

void raiseTwipsOverflow(double cm)
{
    platform::raiseError(platform::ErrOverflow, QStringLiteral("Overflow: %1 cm").arg(cm));
}

static_assert(platform::units::cmToTwips(1.0) == 567.0);
static_assert(std::numeric_limits<float>::max() == 3.4028234663852886e38f);

namespace {

// Seven significant digits in the general form, as printf's %.7G writes
// it: "850.5", "1.234568E+07", "1E-05". The library's exact conversion, for
// the values the quick path leaves to it.
char* writeGeneralForm(char* out, double d, QByteArrayView decimalPoint)
{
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

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};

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
    // Positions in twips mostly have a fraction and no exponent: rounded to
    // seven digits here. A single times 10^k (k <= 11) is exact in a double,
    // so the rounding is decided on the exact value; a tie, an exponent form
    // or a carry into one goes the library's way.
    const double a = std::fabs(d);
    if (!(a >= 1e-4 && a < 1e7))
        return writeGeneralForm(out, d, decimalPoint);
    int e = 6; // 10^e <= a < 10^(e+1)
    while (e > 0 && a < PowersOfTen[e])
        --e;
    while (e <= 0 && e > -4 && a * PowersOfTen[-e] < 1.0)
        --e;
    const double scaled = a * PowersOfTen[6 - e];
    if (!(scaled >= 1e6 && scaled < 1e7))
        return writeGeneralForm(out, d, decimalPoint);
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction == 0.5)
        return writeGeneralForm(out, d, decimalPoint);
    if (fraction > 0.5)
        whole += 1;
    if (whole >= 1e7)
        return writeGeneralForm(out, d, decimalPoint);
    char digits[7];
    auto m = static_cast<quint32>(whole);
    for (int i = 6; i >= 0; --i) {
        digits[i] = char('0' + m % 10);
        m /= 10;
    }
    const int integerDigits = e >= 0 ? e + 1 : 0;
    int last = 6; // trailing zeros of the fraction go
    while (last >= integerDigits && digits[last] == '0')
        --last;
    char* o = out;
    if (d < 0)
        *o++ = '-';
    if (e >= 0) {
        for (int i = 0; i < integerDigits; ++i)
            *o++ = digits[i];
    } else {
        *o++ = '0';
    }
    if (last >= integerDigits) {
        for (const char p : decimalPoint)
            *o++ = p;
        for (int i = e + 1; i < 0; ++i)
            *o++ = '0';
        for (int i = integerDigits; i <= last; ++i)
            *o++ = digits[i];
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
    const QByteArray point = platform::toCp1252(QLocale().decimalPoint());
    return point.isEmpty() ? QByteArrayLiteral(".") : point;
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

SpoolRecords::SpoolRecords() = default;

void SpoolRecords::followLocale()
{
    // A locale object per call is cheap; its separator as text is not.
    const QLocale now;
    if (m_haveLocale && now == m_locale)
        return;
    m_locale = now;
    m_haveLocale = true;
    setDecimalPoint(localeDecimalPoint());
}

void SpoolRecords::setDecimalPoint(QByteArrayView decimalPoint)
{
    // An empty or overlong separator is written as ".", as formatSpoolNumber does.
    if (decimalPoint.isEmpty() || decimalPoint.size() > qsizetype(sizeof m_point))
        decimalPoint = ".";
    if (QByteArrayView(m_point, m_pointSize) == decimalPoint)
        return;
    std::memcpy(m_point, decimalPoint.data(), size_t(decimalPoint.size()));
    m_pointSize = decimalPoint.size();
    for (int i = 0; i < NumberCacheSize; ++i)
        m_numbers[i].size = 0;
}

void SpoolRecords::reserveMore(qsizetype bytes)
{
    const qsizetype capacity = std::max<qsizetype>(2 * m_capacity, std::max<qsizetype>(m_size + bytes, 64 * 1024));
    auto data = std::make_unique<char[]>(size_t(capacity));
    if (m_size > 0)
        std::memcpy(data.get(), m_data.get(), size_t(m_size));
    m_data = std::move(data);
    m_capacity = capacity;
}

void SpoolRecords::removeFront(qsizetype count)
{
    count = std::min(count, m_size);
    if (count < m_size)
        std::memmove(m_data.get(), m_data.get() + count, size_t(m_size - count));
    m_size -= count;
}

void SpoolRecords::startPage()
{
    followLocale(); // the separator of the page's numbers
    m_pageMarkOffsets.push_back(m_size);
    raw("#startpage");
    m_pageMarks.append('s');
}

void SpoolRecords::endPage()
{
    m_pageMarkOffsets.push_back(m_size);
    raw("#endpage");
    m_pageMarks.append('e');
}

void SpoolRecords::raw(QByteArrayView line)
{
    char* o = room(line.size() + 2);
    std::memcpy(o, line.data(), size_t(line.size()));
    o += line.size();
    *o++ = '\r';
    *o++ = '\n';
    endAt(o);
}

char* SpoolRecords::putNumberSlowly(char* out, float value, quint32 bits)
{
    CachedNumber* set = &m_numbers[2 * ((bits * 2654435761u) >> 24)];
    if (set[1].size != 0 && set[1].bits == bits) {
        std::swap(set[0], set[1]); // the last used first
        std::memcpy(out, set[0].text, sizeof set[0].text);
        return out + set[0].size;
    }
    char text[64];
    const auto size = writeSpoolNumber(text, value, QByteArrayView(m_point, m_pointSize)) - text;
    if (size > qsizetype(sizeof set[0].text)) {
        std::memcpy(out, text, size_t(size));
        return out + size;
    }
    set[1] = set[0];
    std::memcpy(set[0].text, text, size_t(size));
    set[0].bits = bits;
    set[0].size = quint8(size);
    std::memcpy(out, set[0].text, sizeof set[0].text);
    return out + size;
}

void SpoolRecords::number(float value)
{
    char* o = putNumber(room(64), value);
    *o++ = '\r';
    *o++ = '\n';
    endAt(o);
}

void SpoolRecords::integer(qint64 value)
{
    char* o = room(24);
    o = std::to_chars(o, o + 22, value).ptr;
    *o++ = '\r';
    *o++ = '\n';
    endAt(o);
}

namespace {

#if defined(__SSE2__)
// Eight characters that stand for themselves in Windows-1252 and hold no line
// break: none from 0x80 up, none below 0x0E.
inline bool plainCharacters(__m128i v)
{
    const __m128i upper = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
    const __m128i below = _mm_cmplt_epi16(v, _mm_set1_epi16(0x0E));
    const __m128i plain = _mm_andnot_si128(below, _mm_cmpeq_epi16(upper, _mm_setzero_si128()));
    return _mm_movemask_epi8(plain) == 0xFFFF;
}
#endif

} // namespace

// The characters from `s` on, one at a time: what the blocks of plain ones
// left. Returns the end of what was written.
char* SpoolRecords::textOneByOne(char* o, const char16_t* s, qsizetype n)
{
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
    return o;
}

void SpoolRecords::text(const QString& value)
{
    // Windows-1252 straight into the lines; a line break inside the text
    // becomes one space, as spoolText makes it. Plain characters map one to
    // one, so while they last the output stands at the same offset.
    const qsizetype n = value.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(value.constData());
    char* o = room(n + 2);
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (!plainCharacters(v))
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(v, v));
    }
    if (i < n && i + 8 > n && n >= 8) {
        // Fewer than eight left: the last eight again, overlapping bytes
        // already written with the same values.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 8));
        if (plainCharacters(v)) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + n - 8), _mm_packus_epi16(v, v));
            i = n;
        }
    }
#endif
    // Four plain characters at a time: none from 0x80 up, none below 0x0E.
    for (; i + 4 <= n; i += 4) {
        quint64 w;
        std::memcpy(&w, s + i, sizeof w);
        if ((w & 0xFF80FF80FF80FF80ull) != 0 || ((w - 0x000E000E000E000Eull) & ~w & 0x8000800080008000ull) != 0)
            break;
        o[i] = char(w);
        o[i + 1] = char(w >> 16);
        o[i + 2] = char(w >> 32);
        o[i + 3] = char(w >> 48);
    }
    o = i < n ? textOneByOne(o + i, s + i, n - i) : o + n;
    *o++ = '\r';
    *o++ = '\n';
    endAt(o);
}

void SpoolRecords::textRecord(const SpoolFont& font, float xTwips, float yTwips,
                              QByteArrayView textCommand, const QString& text)
{
    // The font mostly comes as a copy of the last one, sharing its name.
    const bool sameFont = m_haveLastFont && font.size == m_lastFont.size && font.color == m_lastFont.color
                          && font.bold == m_lastFont.bold && font.underline == m_lastFont.underline
                          && font.italic == m_lastFont.italic && font.strikeOut == m_lastFont.strikeOut
                          && font.name.size() == m_lastFont.name.size()
                          && (font.name.constData() == m_lastFont.name.constData() || font.name == m_lastFont.name);
    if (!sameFont) {
        // Formatted at the end of the lines, kept, and cut off again.
        const qsizetype at = m_size;
        command("#fontname");
        this->text(font.name);
        command("#fontsize");
        integer(font.size);
        command("#fontbold");
        integer(font.bold ? 1 : 0);
        command("#fontunderline");
        integer(font.underline ? 1 : 0);
        command("#fontitalic");
        integer(font.italic ? 1 : 0);
        command("#fontstrikethru");
        integer(font.strikeOut ? 1 : 0);
        command("#fontcolor");
        integer(font.color);
        m_lastFontLines = QByteArray(m_data.get() + at, m_size - at);
        m_size = at;
        m_lastFont = font;
        m_haveLastFont = true;
    }
    // One reservation for the whole record: the font lines, "#y", "#x" and
    // their numbers, the command, and the text with its line end.
    char* o = room(m_lastFontLines.size() + 2 * (4 + 66) + textCommand.size() + 2);
    std::memcpy(o, m_lastFontLines.constData(), size_t(m_lastFontLines.size()));
    o += m_lastFontLines.size();
    std::memcpy(o, "#y\r\n", 4);
    o = putNumber(o + 4, yTwips);
    std::memcpy(o, "\r\n#x\r\n", 6);
    o = putNumber(o + 6, xTwips);
    *o++ = '\r';
    *o++ = '\n';
    std::memcpy(o, textCommand.data(), size_t(textCommand.size()));
    o += textCommand.size();
    *o++ = '\r';
    *o++ = '\n';
    endAt(o);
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
    raw("#fill\r\n1\r\n#color\r\n0\r\n#line");
    corners(x1, y1, x2, y2);
    raw("\r\nB");
}

void SpoolRecords::filledBox(float x1, float y1, float x2, float y2, qint32 color)
{
    raw("#fill\r\n1\r\n#color\r\n0\r\n#line");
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
    raw("\r\nB");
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

} // namespace varo
