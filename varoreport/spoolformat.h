#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <memory>
#include <vector>

// The spool's text format: command lines beginning with "#", each followed by
// a fixed number of value lines; CR LF; Windows-1252; twips as single floats.
namespace varo {

inline constexpr QByteArrayView SpoolFileName = "page$.tmp";

// cm x 567 kept as a single float, as the spool holds positions; error 6 when
// the product does not fit a single. Inline: every text record needs two.
[[noreturn]] void raiseTwipsOverflow(double cm);
inline float toTwips(double cm)
{
    const double product = cm * 567.0;
    // false for NaN too
    if (!(product >= -3.4028234663852886e38 && product <= 3.4028234663852886e38))
        raiseTwipsOverflow(cm);
    return static_cast<float>(product);
}

// The general form of a single: up to seven significant digits, exponent form
// only for very small or large values, with the given decimal separator.
QByteArray formatSpoolNumber(float value, QByteArrayView decimalPoint);
// The decimal separator of the user's locale (Qt's default locale), Windows-1252.
QByteArray localeDecimalPoint();

// Reads a number line as every reader does: "," counts as ".", the longest
// leading part that reads as an invariant decimal number; 0 when there is none.
double ReadSpoolNumber(QByteArrayView line);
double ReadSpoolNumber(const QString& line);

// A host's text as one spool value line: a line break inside would put every
// reader out of step, so CR and LF become spaces.
QByteArray spoolText(const QString& text);

// Number of value lines after a command (compared in lower case); -1 when the
// line is no command the readers know.
int spoolValueCount(QByteArrayView command);

// The font part of a text record.
struct SpoolFont {
    QString name;
    int size = 0;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool strikeOut = false;
    qint32 color = 0;
    bool operator==(const SpoolFont&) const = default;
};

// Builds the lines of the records the building methods write, straight into
// one growing buffer (the spool keeps its unwritten records in it).
class SpoolRecords {
public:
    SpoolRecords();
    SpoolRecords(const SpoolRecords&) = delete;
    SpoolRecords& operator=(const SpoolRecords&) = delete;

    // Takes the user's decimal separator again when the default locale is
    // another one than at the last call (the font lines hold no decimals).
    void followLocale();
    void setDecimalPoint(QByteArrayView decimalPoint);

    void command(QByteArrayView command) { raw(command); }
    // "#startpage" and "#endpage", noted in pageMarks() as 's' and 'e', and
    // where each line begins in the lines in pageMarkOffsets().
    void startPage();
    void endPage();
    const QByteArray& pageMarks() const { return m_pageMarks; }
    const std::vector<qsizetype>& pageMarkOffsets() const { return m_pageMarkOffsets; }
    void clearPageMarks()
    {
        if (!m_pageMarks.isEmpty()) {
            m_pageMarks.resize(0);
            m_pageMarkOffsets.clear();
        }
    }
    void number(float value);
    void integer(qint64 value);
    void text(const QString& value);
    void raw(QByteArrayView line);

    // "#fontname" ... "#x", then the text command and the text.
    void textRecord(const SpoolFont& font, float xTwips, float yTwips, QByteArrayView textCommand,
                    const QString& text);
    // "#fill", "1", "#color", "0", "#line", corners, "", "B"
    void outlineBox(float x1, float y1, float x2, float y2);
    // "#fill", "1", "#color", "0", "#line", corners, colour, "BF"
    void filledBox(float x1, float y1, float x2, float y2, qint32 color);
    // "#fill", style, "#color", colour, "#line", corners, "", "B"
    void patternedBox(float x1, float y1, float x2, float y2, qint32 style, qint32 color);
    // "#img", path, x, y, width, height
    void imageRecord(const QString& path, float x, float y, float width, float height);

    QByteArrayView bytes() const { return {m_data.get(), m_size}; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Cuts the lines back to an earlier size.
    void truncate(qsizetype size)
    {
        if (size < m_size)
            m_size = size;
    }
    // Drops the first `count` bytes (written out); the rest moves to the front.
    void removeFront(qsizetype count);
    // Empties the lines and keeps the memory for the next ones.
    void clear()
    {
        m_size = 0;
        m_pageMarks.resize(0);
        m_pageMarkOffsets.clear();
    }

private:
    void corners(float x1, float y1, float x2, float y2);
    // Room for `bytes` more at the end; endAt sets the end after writing there.
    char* room(qsizetype bytes)
    {
        if (m_capacity - m_size < bytes)
            reserveMore(bytes);
        return m_data.get() + m_size;
    }
    void endAt(const char* end) { m_size = end - m_data.get(); }
    static char* textOneByOne(char* out, const char16_t* s, qsizetype n);
    void reserveMore(qsizetype bytes);
    // Writes a number through a small cache: a report repeats its
    // positions page after page. Room for 64 bytes at out. The hit is
    // inline: every text record writes two numbers.
    char* putNumber(char* out, float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        const CachedNumber& first = m_numbers[2 * ((bits * 2654435761u) >> 24)];
        if (first.size != 0 && first.bits == bits) {
            std::memcpy(out, first.text, sizeof first.text);
            return out + first.size;
        }
        return putNumberSlowly(out, value, bits);
    }
    char* putNumberSlowly(char* out, float value, quint32 bits);

    std::unique_ptr<char[]> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    char m_point[8] = {','};
    qsizetype m_pointSize = 1;
    QLocale m_locale;
    bool m_haveLocale = false;
    struct CachedNumber {
        quint32 bits = 0;
        quint8 size = 0; // 0: empty
        char text[27] = {};
    };
    static constexpr int NumberCacheSize = 512; // two ways in 256 sets
    std::unique_ptr<CachedNumber[]> m_numbers{new CachedNumber[NumberCacheSize]};
    QByteArray m_pageMarks;
    std::vector<qsizetype> m_pageMarkOffsets;
    // Consecutive text records mostly share one font: keep its lines.
    SpoolFont m_lastFont;
    QByteArray m_lastFontLines;
    bool m_haveLastFont = false;
};

} // namespace varo
