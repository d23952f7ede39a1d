#include "printtag.h"

#include <QFontMetrics>
#include <QPainter>

namespace varo {

QString tagsToMarks(const QString& text)
{
    static const struct {
        const char* tag;
        TagMark mark;
    } tags[] = {{"<b>", MarkBoldOn},      {"</b>", MarkBoldOff},    {"<u>", MarkUnderlineOn},
                {"</u>", MarkUnderlineOff}, {"<i>", MarkItalicOn}, {"</i>", MarkItalicOff}};
    QString out = text;
    for (const auto& t : tags)
        out.replace(QLatin1String(t.tag), QString(QChar(t.mark)), Qt::CaseInsensitive);
    return out;
}

namespace {

bool isMark(QChar c)
{
    return c.unicode() >= MarkBoldOn && c.unicode() <= MarkItalicOff;
}

class TagWriter {
public:
    TagWriter(QPainter& painter, int width, const QFont& baseFont)
        : m_painter(painter), m_width(width), m_font(baseFont)
    {
        m_font.setBold(false);
        m_font.setItalic(false);
        m_font.setUnderline(false);
        m_lineHeight = QFontMetrics(m_font).height();
    }

    void mark(QChar c)
    {
        switch (c.unicode()) {
        case MarkBoldOn: m_font.setBold(true); break;
        case MarkBoldOff: m_font.setBold(false); break;
        case MarkUnderlineOn: m_font.setUnderline(true); break;
        case MarkUnderlineOff: m_font.setUnderline(false); break;
        case MarkItalicOn: m_font.setItalic(true); break;
        case MarkItalicOff: m_font.setItalic(false); break;
        default: break;
        }
    }

    // A piece of a word (or a run of spaces) in the current style.
    void piece(const QString& text, bool startsWord)
    {
        const QFontMetrics metrics(m_font);
        const int w = metrics.horizontalAdvance(text);
        // Only a word that does not already start the line moves down, so a
        // word wider than the area is printed once and never loops.
        if (startsWord && m_x > 0 && m_x + w > m_width)
            newLine();
        m_lineHeight = std::max(m_lineHeight, metrics.height());
        m_painter.setFont(m_font);
        m_painter.drawText(m_x, m_y + metrics.ascent(), text);
        m_x += w;
    }

    void newLine()
    {
        m_y += m_lineHeight;
        m_x = 0;
        m_lineHeight = QFontMetrics(m_font).height();
    }

    int finish()
    {
        m_font.setBold(false);
        m_font.setItalic(false);
        m_font.setUnderline(false);
        newLine();
        return m_y;
    }

private:
    QPainter& m_painter;
    int m_width;
    QFont m_font;
    int m_x = 0;
    int m_y = 0;
    int m_lineHeight = 0;
};

} // namespace

int printTag(QPainter& painter, int width, const QFont& baseFont, const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const QString marked = tagsToMarks(text);
    TagWriter writer(painter, width, baseFont);

    QString word;
    bool wordStarted = false; // a piece of this word was already printed
    auto flushWord = [&]() {
        if (!word.isEmpty()) {
            writer.piece(word, !wordStarted);
            wordStarted = true;
            word.clear();
        }
    };
    for (const QChar c : marked) {
        if (isMark(c)) {
            // The style switches at once, also in the middle of a word.
            flushWord();
            writer.mark(c);
        } else if (c == QLatin1Char(' ')) {
            flushWord();
            writer.piece(QStringLiteral(" "), false);
            wordStarted = false;
        } else {
            word.append(c);
        }
    }
    flushWord();
    return writer.finish();
}

} // namespace varo
