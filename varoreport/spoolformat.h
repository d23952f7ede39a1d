#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// The spool's text format: command lines beginning with "#", each followed by
// a fixed number of value lines; CR LF; Windows-1252; twips as single floats.
namespace varo {

inline constexpr QByteArrayView SpoolFileName = "page$.tmp";

// cm x 567 kept as a single float, as the spool holds positions; error 6 when
// the product does not fit a single.
float toTwips(double cm);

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

// Builds the lines of the records the building methods write.
class SpoolRecords {
public:
    explicit SpoolRecords(QByteArray decimalPoint) : m_decimalPoint(std::move(decimalPoint)) {}
    // The separator the locale has now (the font lines hold no decimals).
    void setDecimalPoint(const QByteArray& decimalPoint) { m_decimalPoint = decimalPoint; }

    void command(QByteArrayView command);
    // "#startpage" and "#endpage", noted in pageMarks() as 's' and 'e'.
    void startPage();
    void endPage();
    const QByteArray& pageMarks() const { return m_pageMarks; }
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

    const QByteArray& bytes() const { return m_out; }
    QByteArray take();
    // Empties the lines and keeps the memory for the next call.
    void clear()
    {
        m_out.resize(0);
        m_pageMarks.resize(0);
    }
    bool isEmpty() const { return m_out.isEmpty(); }

private:
    void corners(float x1, float y1, float x2, float y2);
    // Room for `bytes` more at the end of the lines; shrinkTo cuts back to what was written.
    char* grow(qsizetype bytes);
    void shrinkTo(const char* end);

    QByteArray m_decimalPoint;
    QByteArray m_out;
    QByteArray m_pageMarks;
    // Consecutive text records mostly share one font: keep its lines.
    SpoolFont m_lastFont;
    QByteArray m_lastFontLines;
    bool m_haveLastFont = false;
};

} // namespace varo
