#pragma once
#include "drawingsurface.h"
#include "reportkinds.h"
#include "reportselection.h"
#include "pagemetrics.h"
#include "previewwidgets.h"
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
    // "Als PDF speichern…": asks for a file and writes the report as printing
    // would put it on paper, once.
    void savePdfAs();

    // ---- Reading comfort: the shown page's size ---------------------------
    // 1 is the designed size. Steps go from 0.5 to 2; fitting may go beyond.
    void setZoom(double factor);
    double zoom() const { return m_zoom; }
    // One step larger (+1) or smaller (-1).
    void zoomStep(int direction);
    // The page's width fitted into the viewport, or the whole page.
    void fitPage(bool whole);
    // "Per E-Mail senden…": the PDF into a private temporary folder, then the
    // mail program with it attached.
    void sendPdf();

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
    // Ctrl + wheel zooms; the wheel alone scrolls the page.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Host;
    friend class Host;

    void createControls();
    void createMenus();
    void createZoomControls();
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
    // Writes the report's PDF to `path` under the procedure `procedure`; true
    // when it was written.
    bool writePdf(const QString& procedure, const QString& path);
    // The window as the report generators see it.
    ReportHost& reportHost();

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
    QAction* m_pdf = nullptr;          // tool button "Als PDF speichern…"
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
    QToolButton* m_zoomButton = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QAction* m_zoomReset = nullptr;
    QAction* m_fitWidth = nullptr;
    QAction* m_fitPage = nullptr;
    double m_zoom = 1.0;
    int m_wheelZoom = 0;               // wheel turns not yet a whole zoom step
    QAction* m_savePdf = nullptr;      // "Ausgaben": "Als PDF speichern…"
    QAction* m_sendPdf = nullptr;      // "Ausgaben": "Per E-Mail senden…"

    static QPointer<vorschau> s_open;
};

} // namespace reports
