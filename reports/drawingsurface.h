#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QFont;

// What a report draws on: a page of the preview or the printer. Positions are
// twips from the sheet's top-left corner (567 twips to the centimetre); a text
// is printed with its top-left corner at the current position.
namespace reports {

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    QString fontName = QStringLiteral("Arial");
    double fontSize = 10.0;            // points
    bool fontBold = false;
    double currentX = 0.0;             // twips
    double currentY = 0.0;             // twips

    virtual void print(const QString& text) = 0;
    virtual double width() const = 0;  // twips
    virtual double height() const = 0; // twips
    virtual void setSize(double widthTwips, double heightTwips) = 0;
};

// A font whose size is given in points, for a painter whose user units are
// twips: on any device the text comes out size × 20 twips high.
QFont twipsFont(const QString& name, double points, bool bold, const QPaintDevice* device);

// Draws texts onto a painter whose user units are twips, keeping the font
// between texts of the same font.
class TextPainter {
public:
    explicit TextPainter(QPainter& painter) : m_painter(painter) {}
    // `text` with its top-left corner at (x, y) twips.
    void draw(const QString& fontName, double fontSize, bool fontBold, double x, double y, const QString& text);

private:
    QPainter& m_painter;
    QString m_name;
    double m_size = -1;
    bool m_bold = false;
    double m_ascent = 0;
};

// One drawn text of a recorded page.
struct DrawnText {
    QString fontName;
    double fontSize;
    bool fontBold;
    double x;                          // twips
    double y;                          // twips
    QString text;
};

// A page kept as the list of what was drawn on it, so it can be painted again
// at any scale and clipped to what is visible (never a page-sized bitmap).
class RecordedPage : public DrawingSurface {
public:
    void print(const QString& text) override;
    double width() const override { return m_width; }
    double height() const override { return m_height; }
    void setSize(double widthTwips, double heightTwips) override;

    const std::vector<DrawnText>& texts() const { return m_texts; }
    bool isEmpty() const { return m_texts.empty(); }
    void clear();
    // Draws the page's texts again onto another surface (the printer).
    void replayOnto(DrawingSurface& target) const;
    // Paints the page onto a painter whose user units are twips (the caller
    // sets the scale and clip). Fills the page white first.
    void replay(QPainter& painter) const;

private:
    std::vector<DrawnText> m_texts;
    double m_width = 0.0;
    double m_height = 0.0;
};

// The state a report generator works on: the preview window (or a test)
// implements it. Names follow the window's own state.
class ReportHost {
public:
    virtual ~ReportHost() = default;

    virtual DrawingSurface& ausgabeziel() = 0;
    virtual bool druckmodus() const = 0;
    virtual double rand_oben() const = 0;   // cm
    virtual double seitenhoehe_cm() const = 0;
    virtual double seitenbreite_cm() const = 0;
    virtual int seitenzahl() const = 0;
    virtual void setSeitenzahl(int pages) = 0;
    // The first page of a report (before its header): the preview's page 1,
    // cleared, or the printer's first sheet.
    virtual void beginReport() = 0;
    // A further page: a new printer sheet, or the preview's page `number`
    // (added when it does not exist yet); it becomes ausgabeziel.
    virtual void beginPage(int number) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The end step: page 1 shown, the page display "Seite 1/<seitenzahl>".
    virtual void finishReport() = 0;
    virtual QDateTime now() const = 0;
};

// A ReportHost that records every page in memory: the preview keeps its pages
// in one, and tests run generators on one without any window.
class RecordedReport : public ReportHost {
public:
    DrawingSurface& ausgabeziel() override;
    bool druckmodus() const override { return false; }
    double rand_oben() const override { return m_randOben; }
    double seitenhoehe_cm() const override { return m_pageHeightCm; }
    double seitenbreite_cm() const override { return m_pageWidthCm; }
    int seitenzahl() const override { return m_seitenzahl; }
    void setSeitenzahl(int pages) override { m_seitenzahl = pages; }
    void beginReport() override;
    void beginPage(int number) override;
    void setCaption(const QString& caption) override { m_caption = caption; }
    void finishReport() override;
    QDateTime now() const override;

    void setRandOben(double cm) { m_randOben = cm; }
    void setPageSize(double widthCm, double heightCm);
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Pages 1..n (index 0 is page 1).
    int pageCount() const { return int(m_pages.size()); }
    const RecordedPage& page(int number) const { return *m_pages.at(size_t(number - 1)); }
    RecordedPage& page(int number) { return *m_pages.at(size_t(number - 1)); }
    int currentPage() const { return m_current; }
    const QString& caption() const { return m_caption; }
    bool finished() const { return m_finished; }
    void clear();

private:
    std::vector<std::unique_ptr<RecordedPage>> m_pages;
    int m_current = 0;                 // the page ausgabeziel refers to
    int m_seitenzahl = 0;
    double m_randOben = 0.0;
    double m_pageWidthCm = 21.0;
    double m_pageHeightCm = 29.0;
    QString m_caption;
    bool m_finished = false;
    std::function<QDateTime()> m_clock;
};

} // namespace reports
