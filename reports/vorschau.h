#pragma once
#include "drawingsurface.h"
#include "reportkinds.h"
#include "reportselection.h"
#include "printers.h"

#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace store {
class ProgramState;
}

namespace reports {

// A scroll bar whose range runs from `minimum` at its left (top) end to
// `maximum` at the other end, also when the maximum is the smaller number
// (a canvas narrower than the viewport gives -10 ... -1353). QScrollBar holds
// 0 ... |maximum - minimum|; the values here are the mapped ones.
class RangeScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit RangeScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setMappedRange(int minimum, int maximum);
    int mappedMinimum() const { return m_min; }
    int mappedMaximum() const { return m_max; }
    int mappedValue() const { return toMapped(value()); }
    void setMappedValue(int value);

signals:
    void mappedValueChanged(int value);

private:
    int toMapped(int barValue) const { return m_max >= m_min ? m_min + barValue : m_min - barValue; }
    int toBar(int value) const { return m_max >= m_min ? value - m_min : m_min - value; }

    int m_min = 0;
    int m_max = 0;
};

// The up-down control: two arrow buttons; the program keeps the count.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

// One scroll bar as SizeScrolls sets it, in twips.
struct ScrollSetting {
    int left = 0;
    int top = 0;
    int length = 0;                    // width of the horizontal, height of the vertical bar
    int minimum = 0;
    int maximum = 0;
    int smallStep = 0;
    int largeStep = 0;
};

// SizeScrolls' arithmetic for a viewport and a canvas (twips). The maxima are
// 16-bit integers: error 6 when one does not fit.
std::pair<ScrollSetting, ScrollSetting> scrollSettings(const QRect& viewport, const QSize& canvas,
                                                       int vScrollWidth);

// What GetPhysicalPageSize measures, in the unit asked for.
struct PhysicalPageSize {
    int32_t pLeft = 0;
    int32_t pTop = 0;
    int32_t pWidth = 0;
    int32_t pHeight = 0;
    int32_t pRight = 0;
    int32_t pBottom = 0;
};

// Measures a printer: its sheet, and the unprintable margins left, top, right
// and bottom, in ScaleMode (1 twips, 2 points, 3 device pixels, 5 inches,
// 6 millimetres, 7 centimetres), each to the nearest whole number.
void GetPhysicalPageSize(const platform::printers::Metrics& Printer, int32_t& pLeft, int32_t& pTop,
                         int32_t& pWidth, int32_t& pHeight, int32_t& pRight, int32_t& pBottom,
                         int16_t ScaleMode = 6);

// The report preview "vorschau": runs the generator of letzte_ausgabe onto its
// page canvases Document(1) ... Document(n) (as many as the report needs),
// pages through them, sets the number of copies and prints.
class vorschau : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs its opening steps (the report is drawn).
    explicit vorschau(store::ProgramState& state, QWidget* parent = nullptr);
    explicit vorschau(QWidget* parent = nullptr);
    ~vorschau() override;

    // The open preview, or null.
    static vorschau* openPreview();

    // The printer change dialog shows the printer it switched to.
    void showPrinterName(const QString& name);

    // ---- Handlers ---------------------------------------------------------
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void UpDown1_UpClick();
    void UpDown1_DownClick();
    void Toolbar1_ButtonClick(const QString& key);
    void Ausgaben_Click(int Index);
    void Drucker_Click(int Index);
    void HScroll1_Change();
    void VScroll1_Change();
    void SizeScrolls(QWidget* DocumentContainer, QWidget* Document);
    void drucken();
    void neu_zeichnen();

    // ---- Window state, read-only for the program and tests ------------------
    int seitenzahl() const { return m_pages.seitenzahl(); }
    int akt_seite() const { return m_aktSeite; }
    bool druckmodus() const { return m_druckmodus; }
    double rand_links() const { return m_randLinks; }
    double rand_oben() const { return m_randOben; }
    double rand_rechts() const { return m_randRechts; }
    double rand_unten() const { return m_randUnten; }
    const RecordedReport& pages() const { return m_pages; }
    // Canvas `number` (1-based), or null when the report has not needed it.
    QWidget* Document(int number) const;
    int canvasCount() const { return int(m_canvases.size()); }
    // The report kind the window shows (letzte_ausgabe when it opened).
    int reportKind() const { return m_selection.letzte_ausgabe; }

    // ---- Hooks for tests ----------------------------------------------------
    // The screen's size in twips (default: the window's screen at 15 twips a pixel).
    static void setScreenSize(std::function<QSize()> twips);
    // The clock for the reports' date lines.
    static void setClock(std::function<QDateTime()> clock);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Host;
    friend class Host;

    void createControls();
    void createMenus();
    void connectHandlers();
    QSize screenTwips() const;
    // The page button steps: hide, go to `page`, show, Text1, SizeScrolls.
    void goToPage(const QString& procedure, int which);
    void measurePrinter(const QString& printer);
    void runGenerator();
    void placeControls();
    void ensureCanvas(int number);
    void sizeCanvas(QWidget* canvas, double widthTwips, double heightTwips);
    // The end step of a report: the shown page hidden, page 1 shown, Text1.
    void finishReport();

    store::ProgramState& m_state;
    std::unique_ptr<Host> m_host;
    RecordedReport m_pages;
    ReportSelection m_selection;

    // Window state.
    bool m_druckmodus = false;
    int m_aktSeite = 0;
    double m_randLinks = 0.0;
    double m_randOben = 0.0;
    double m_randRechts = 0.0;
    double m_randUnten = 0.0;
    PhysicalPageSize m_page;

    // Layout in twips, as designed and as fitted to the screen.
    QRect m_frameTwips{60, 750, 14625, 9825};
    QRect m_viewportTwips{60, 135, 13560, 9420};
    QPoint m_canvasTwips{330, 0};
    int m_toolbarWidthTwips = 15195;

    // Controls, named as their objectName.
    QToolBar* Toolbar1 = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_druck = nullptr;
    QAction* m_prs = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    UpDownControl* UpDown1 = nullptr;
    QLineEdit* Text4 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QWidget* DocumentContainer = nullptr;
    RangeScrollBar* HScroll1 = nullptr;
    RangeScrollBar* VScroll1 = nullptr;
    std::vector<QWidget*> m_canvases;  // Document(1) at index 0
    QMenu* m_ausgaben = nullptr;
    QMenu* m_drucker = nullptr;
    QList<QAction*> m_ausgabenItems;
    QAction* m_druckerEinrichten = nullptr;

    static QPointer<vorschau> s_open;
};

} // namespace reports
