#pragma once
#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// One page's drawing commands, read once from the spool and replayed onto the
// screen or the printer. Positions are page twips; font sizes are points as
// the page asks for them, before any zoom.
namespace varo {

// The font a text is drawn with.
struct DrawFont {
    QString name;
    double points = 0;   // the size in the spool; 0 when none was readable
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool strikeOut = false;
    bool operator==(const DrawFont&) const = default;
};

// A picture as the image copy holds it: a bitmap or a recorded picture.
struct DrawPicture {
    QImage image;
    std::shared_ptr<QPicture> picture;
    bool isNull() const { return image.isNull() && !picture; }
};

struct DrawOp {
    enum Kind { Font, Text, TextRight, Line, Box, FilledBox, Picture };
    Kind kind = Text;
    QPointF at;              // Text: left (or right edge for TextRight) and top
    QRectF rect;             // Line: from topLeft to bottomRight as written; boxes, pictures
    QString text;
    QColor color;            // text or line colour, or the solid colour of FilledBox
    int fillStyle = 1;       // Box: 0 solid ... 7 diagonal cross, 1 none
    QColor fillColor;        // Box
    int fontIndex = -1;      // Font: index into DisplayList::fonts
    int pictureIndex = -1;   // Picture: index into DisplayList::pictures
};

struct DisplayList {
    std::vector<DrawOp> ops;
    std::vector<DrawFont> fonts;
    std::vector<DrawPicture> pictures;
    // The font last set, which the surface keeps for measuring afterwards.
    DrawFont lastFont;
    bool hasFont = false;
    // A failure met while reading (the ops before it are kept): number and text.
    int errorNumber = 0;
    QString errorText;
};

// Which reader's rules apply.
enum class SpoolDialect {
    Preview,  // commands compared in lower case; font name trimmed, "Arial" when empty; size falls back to 8
    Printer,  // commands compared exactly; font name and size as they stand
};

// Loads the picture of an image copy; a null picture when the file is missing
// or unreadable (a missing picture paints nothing).
using PictureLoader = std::function<DrawPicture(const QString& path)>;
DrawPicture loadPictureFile(const QString& path);

// Reads spool lines into drawing commands. Lines are fed one at a time (CR LF
// or LF ends them); the reader tracks which lines are values of a command.
class SpoolPageReader {
public:
    explicit SpoolPageReader(SpoolDialect dialect, PictureLoader loader = loadPictureFile);

    enum class Line { Other, StartPage, EndPage };
    // Feeds one line without its line end. With draw false the command is
    // read but not acted on (another page); pictures are not loaded then.
    // Returns what the line was when it is a page command.
    Line feed(QByteArrayView line, bool draw);
    // True while the next line is a value of the last command.
    bool inCommand() const { return m_pending != 0; }

    DisplayList& list() { return m_list; }
    DisplayList take();
    // Starts a new list; the drawing state (font, position, colours) stays.
    void resetList() { m_list = DisplayList(); m_fontEmitted = false; }

private:
    void command(QByteArrayView command);
    void value(QByteArrayView line);
    void act();
    void setError(int number, const QString& text);
    void emitFont();

    SpoolDialect m_dialect;
    PictureLoader m_loader;
    DisplayList m_list;

    int m_command = -1;       // index of the command whose values are read
    int m_pending = 0;        // value lines still to read
    bool m_draw = false;
    QByteArray m_values[6];
    int m_valueCount = 0;

    // Drawing state.
    DrawFont m_font;
    bool m_fontEmitted = false;
    QColor m_textColor = Qt::black;
    int m_fillStyle = 1;
    QColor m_fillColor = Qt::black;
    double m_x = 0;
    double m_y = 0;
    // A text moves the position to the start of the next text line; the
    // height is measured only when a text follows without its own "#y".
    bool m_advancePending = false;
    DrawFont m_advanceFont;
};

// A spool colour number (red in the low byte) as a colour.
QColor spoolColor(qint64 value);

} // namespace varo
