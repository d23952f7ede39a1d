/*
 * Implements the preview window. On opening it picks the current printer, measures its margins,
 * fits the layout to the screen and runs the generator of the saved selection onto recorded pages,
 * with one canvas widget per page. The nested Host adapts the window to ReportHost: generators
 * draw into m_pages, get a canvas as each page begins, and end with finishReport, which shows page
 * 1. Page buttons and scroll bars move between canvases and across them, and drucken reruns the
 * generator once per copy through printCopy. Handlers run their steps through
 * faultdesk::Procedure, each step under its own number.
 */
#include "vorschau.h"

#include "busypointer.h"

#include "numbers.h"
#include "printerchoice.h"
#include "printing.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "systemprinters.h"
#include "units.h"
#include "vorschaudesign.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace reports {

// Holds the most recently constructed preview. QPointer becomes null when that window is
// destroyed, and closeEvent clears it even earlier.
QPointer<vorschau> vorschau::s_open;

using namespace vorschaudesign;

namespace {

const QString Module = QStringLiteral("vorschau");

// These are test hooks; while they are empty, the real screen and the current time are used.
std::function<QSize()> s_screenSize;
std::function<QDateTime()> s_clock;

} // namespace

// ---- The window's report host ---------------------------------------------------------

class vorschau::Host : public ReportHost {
public:
    explicit Host(vorschau& window) : w(window) {}

    // A generator that draws before calling beginReport still gets a fresh first page, because
    // with no page recorded yet the report is begun here.
    DrawingSurface& ausgabeziel() override
    {
        if (w.m_pages.pageCount() == 0)
            beginReport();
        return w.m_pages.ausgabeziel();
    }
    bool druckmodus() const override { return false; }
    double rand_oben() const override { return w.m_randOben; }
    double seitenhoehe_cm() const override { return w.m_state.seitenhoehe_cm; }
    double seitenbreite_cm() const override { return w.m_state.seitenbreite_cm; }
    int seitenzahl() const override { return w.m_pages.seitenzahl(); }
    void setSeitenzahl(int pages) override { w.m_pages.setSeitenzahl(pages); }
    void beginReport() override
    {
        // Drawing again starts on empty pages.
        w.m_pages.setPageSize(seitenbreite_cm(), seitenhoehe_cm());
        w.m_pages.beginReport();
        // From here on canvas 1 exists, so finishReport and Document(1) always find a widget.
        w.ensureCanvas(1);
    }
    void beginPage(int number) override
    {
        w.m_pages.beginPage(number);
        // The canvas for page `number` is requested as soon as the page begins, so the canvases
        // grow with the report.
        w.ensureCanvas(number);
    }
    void setCaption(const QString& caption) override { w.setWindowTitle(caption); }
    void finishReport() override { w.finishReport(); }
    // Unless a test set a clock, date lines use the current local time.
    QDateTime now() const override { return s_clock ? s_clock() : QDateTime::currentDateTime(); }

private:
    vorschau& w;
};

// ---- The window --------------------------------------------------------------------

vorschau::vorschau(store::ProgramState& state, QWidget* parent)
    : QMainWindow(parent, parent ? Qt::Window : Qt::WindowFlags())
    , m_state(state)
    , m_host(std::make_unique<Host>(*this))
{
    setObjectName(QStringLiteral("vorschau"));
    createControls();
    createMenus();
    createZoomControls();
    connectHandlers();
    // From this point openPreview returns this window, including while Form_Load below draws the
    // report.
    s_open = this;
    // Maximized; the size also holds where no window manager maximizes.
    if (const QScreen* s = screen())
        resize(s->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Form_Load runs last, once every control exists, because its steps fill Text3, Text4 and the
    // canvases.
    Form_Load();
}

vorschau::vorschau(QWidget* parent)
    : vorschau(store::ProgramState::instance(), parent)
{
}

vorschau::~vorschau() = default;

ReportHost& vorschau::reportHost()
{
    return *m_host;
}

vorschau* vorschau::openPreview()
{
    return s_open;
}

void vorschau::setScreenSize(std::function<QSize()> twips)
{
    s_screenSize = std::move(twips);
}

void vorschau::setClock(std::function<QDateTime()> clock)
{
    s_clock = std::move(clock);
}

QSize vorschau::screenTwips() const
{
    if (s_screenSize)
        return s_screenSize();
    // Without a hook, the size comes from the window's screen, else the primary screen, else a
    // fixed 1024 by 768 pixels, and is then converted to twips.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize px = s ? s->geometry().size() : QSize(1024, 768);
    return QSize(int(platform::units::pixelsToTwips(px.width())), int(platform::units::pixelsToTwips(px.height())));
}

QWidget* vorschau::Document(int number) const
{
    // Numbers are 1-based, so page 1 is m_canvases[0]. Zero, negative numbers and numbers past the
    // last canvas give null instead of failing.
    if (number < 1 || number > int(m_canvases.size()))
        return nullptr;
    return m_canvases[size_t(number - 1)];
}

void vorschau::showPrinterName(const QString& name)
{
    // A chosen printer that was removed is named as missing, not replaced.
    Text4->setText(name.isEmpty() || platform::printers::isInstalled(name) ? name : missingPrinterText(name));
}

void vorschau::finishReport()
{
    // The page shown so far goes first, so the one on top is the one Text1 names.
    if (QWidget* shown = Document(m_aktSeite))
        shown->hide();
    m_pages.finishReport();
    // After every run the view restarts at page 1, even if another page was shown before the
    // redraw.
    m_aktSeite = 1;
    ensureCanvas(1);
    // Canvases past pageCount, left over from a longer earlier run, keep their old size and are
    // only repainted.
    for (int n = 1; n <= int(m_canvases.size()); ++n) {
        QWidget* canvas = m_canvases[size_t(n - 1)];
        if (n <= m_pages.pageCount())
            sizeCanvas(canvas, m_pages.page(n).width(), m_pages.page(n).height());
        canvas->update();
    }
    Document(1)->show();
    Text1->setText(QStringLiteral("Seite 1/") + QString::number(m_pages.seitenzahl()));
}

void vorschau::measurePrinter(const QString& printer)
{
    // The page is reset first, so a printer that gives no metrics leaves every margin at zero
    // instead of the previous printer's values.
    m_page = PhysicalPageSize{};
    // Without a usable printer the report is still shown, with no margins.
    if (const std::optional<platform::printers::Metrics> metrics = platform::printers::metrics(printer))
        GetPhysicalPageSize(*metrics, m_page.pLeft, m_page.pTop, m_page.pWidth, m_page.pHeight, m_page.pRight,
                            m_page.pBottom, 6);
    // Each margin is a tenth of the measured value; for example, pTop 150 gives m_randOben 15.
    m_randLinks = m_page.pLeft / 10.0;
    m_randOben = m_page.pTop / 10.0;
    m_randRechts = m_page.pRight / 10.0;
    m_randUnten = m_page.pBottom / 10.0;
}

void vorschau::runGenerator()
{
    // Generators read the selection from the program state, so it is swapped in only for the run.
    // The guard puts the previous settings back afterwards, even when the generator fails.
    if (const Generator generator = generatorFor(m_selection.letzte_ausgabe)) {
        ScopedSelection selection(m_state, m_selection);
        generator(*m_host, m_state);
    }
}

void vorschau::Form_Load()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    QString printer;
    // Pages from an earlier run are dropped. m_aktSeite 0 means no page is shown yet, and goToPage
    // checks for that.
    p(50010, [&] {
        for (QWidget* canvas : m_canvases)
            canvas->hide();
        m_pages.clear();
        m_aktSeite = 0;
    });
    p(50020, [&] { printer = store::selectCurrentPrinter(m_state); });
    p(50030, [&] {
        showPrinterName(printer);
        // An empty name sets no tooltip, so the printer button keeps the one it had.
        if (!printer.isEmpty())
            m_prs->setToolTip(printer);
    });
    p(50040, [&] { measurePrinter(printer); });
    p(50050, [&] { Text3->setText(platform::numberTextSingle(m_state.kopien)); });
    p(50060, [&] { ensureCanvas(1); });
    p(50070, [&] {
        const QSize screen = screenTwips();
        // The layout is refitted only when the screen width differs from the designed width. For
        // example, a screen of 19200 by 14400 twips gives a frame of 19080 by 12400 (14400 minus
        // 2·750 minus 500).
        if (screen.width() != DesignedScreenWidth) {
            // Fitted to the screen; never below zero on a small one.
            m_frameTwips.setWidth(std::max(0, screen.width() - 2 * m_frameTwips.left()));
            m_frameTwips.setHeight(std::max(0, screen.height() - (2 * m_frameTwips.top() + 500)));
            m_viewportTwips.setWidth(std::max(0, m_frameTwips.width() - 2 * DesignedCanvasLeft));
            m_viewportTwips.setHeight(std::max(0, m_frameTwips.height() - (200 + HScrollHeight)));
        }
        placeControls();
    });
    // Canvas 1 gets the page size from the program state before any drawing, so the scroll bars
    // fit a page even for a kind without a generator.
    p(50080, [&] {
        sizeCanvas(Document(1), platform::units::cmToTwips(m_state.seitenbreite_cm),
                   platform::units::cmToTwips(m_state.seitenhoehe_cm));
    });
    p(50090, [&] {
        // The toolbar takes the full screen width, so the controls are placed a second time with
        // that width.
        m_toolbarWidthTwips = screenTwips().width();
        placeControls();
    });
    p(50100, [&] { SizeScrolls(DocumentContainer, Document(1)); });
    p(50110, [&] {
        m_druckmodus = false;
        // The selection is captured only here. Redrawing and printing reuse it, so they keep to
        // the kind that was current when the window opened.
        m_selection = ReportSelection::of(m_state);
        runGenerator();
    });
}

void vorschau::SizeScrolls(QWidget* DocumentContainer, QWidget* Document)
{
    faultdesk::Procedure p(Module, QStringLiteral("SizeScrolls"),
                           QStringLiteral("Public Sub SizeScrolls(DocumentContainer As PictureBox, Document As "
                                          "PictureBox)"));
    p.param(QStringLiteral("Document"), faultdesk::typeParam)
        .param(QStringLiteral("DocumentContainer"), faultdesk::typeParam);
    std::pair<ScrollSetting, ScrollSetting> s;
    // The window's own container uses the fitted viewport in twips; any other container is
    // measured from its geometry at 15 twips a pixel.
    const QRect viewport = DocumentContainer == this->DocumentContainer
        ? m_viewportTwips
        : QRect(DocumentContainer->x() * 15, DocumentContainer->y() * 15, DocumentContainer->width() * 15,
                DocumentContainer->height() * 15);
    p(50010, [&] {
        if (!Document)
            platform::raiseError(platform::ErrObjectNotSet);
        // A canvas knows its size in twips; whole pixels would lose up to 7 twips.
        const QVariant twips = Document->property(TwipsSize);
        const QSize canvas = twips.isValid() ? twips.toSize()
                                             : QSize(int(platform::units::pixelsToTwips(Document->width())),
                                                     int(platform::units::pixelsToTwips(Document->height())));
        s = scrollSettings(viewport, canvas, VScrollWidth);
    });
    p(50020, [&] {
        using platform::units::px;
        const ScrollSetting& h = s.first;
        // A negative length from scrollSettings is drawn with zero length.
        HScroll1->setGeometry(px(h.left), px(h.top), px(std::max(0, h.length)), px(HScrollHeight));
        HScroll1->setMappedRange(h.minimum, h.maximum, h.unit);
        HScroll1->setMappedSteps(h.smallStep, h.largeStep);
        // Each bar starts back at its minimum, so a new page always opens scrolled to its start.
        HScroll1->setMappedValue(h.minimum);
    });
    p(50030, [&] {
        using platform::units::px;
        const ScrollSetting& v = s.second;
        VScroll1->setGeometry(px(v.left), px(v.top), px(VScrollWidth), px(std::max(0, v.length)));
        VScroll1->setMappedRange(v.minimum, v.maximum, v.unit);
        VScroll1->setMappedSteps(v.smallStep, v.largeStep);
        VScroll1->setMappedValue(v.minimum);
    });
    // A bar already at its minimum reports no change; the canvases follow anyway.
    p(50040, [&] {
        HScroll1_Change();
        VScroll1_Change();
    });
}

void vorschau::HScroll1_Change()
{
    faultdesk::Procedure p(Module, QStringLiteral("HScroll1_Change"), QStringLiteral("Private Sub HScroll1_Change()"));
    p(50010, [&] {
        // The canvas moves opposite to the bar: a value of 600 puts every canvas 600 twips left of
        // the origin. All canvases move, not only the shown one, so a page switched to is already
        // in place.
        m_canvasTwips.setX(-HScroll1->mappedValue());
        for (QWidget* canvas : m_canvases)
            canvas->move(toPixels(m_canvasTwips.x()), canvas->y());
    });
}

void vorschau::VScroll1_Change()
{
    faultdesk::Procedure p(Module, QStringLiteral("VScroll1_Change"), QStringLiteral("Private Sub VScroll1_Change()"));
    p(50010, [&] {
        // Works the same vertically: a bar value of 900 lifts every canvas 900 twips.
        m_canvasTwips.setY(-VScroll1->mappedValue());
        for (QWidget* canvas : m_canvases)
            canvas->move(canvas->x(), toPixels(m_canvasTwips.y()));
    });
}

void vorschau::goToPage(const QString& procedure, int which)
{
    faultdesk::Procedure p(Module, procedure, QStringLiteral("Private Sub ") + procedure + QStringLiteral("()"));
    // Before a report ran there is no page to go to.
    if (m_pages.seitenzahl() < 1 || m_aktSeite < 1)
        return;
    const int seitenzahl = m_pages.seitenzahl();
    p(50010, [&] {
        if (QWidget* shown = Document(m_aktSeite))
            shown->hide();
    });
    p(50020, [&] {
        // which 3 goes to page 1, 1 goes one page back, 2 goes one page forward, and any other
        // value goes to the last page. At either end the page stays put; for example, going back
        // from page 1 of 4 stays on 1.
        switch (which) {
        case 3: m_aktSeite = 1; break;
        case 1: m_aktSeite = std::max(1, m_aktSeite - 1); break;
        case 2: m_aktSeite = std::min(seitenzahl, m_aktSeite + 1); break;
        default: m_aktSeite = seitenzahl; break;
        }
    });
    p(50030, [&] {
        QWidget* canvas = Document(m_aktSeite);
        // A page counted in seitenzahl that has no canvas raises ErrSubscript.
        if (!canvas)
            platform::raiseError(platform::ErrSubscript);
        canvas->show();
    });
    p(50040, [&] {
        Text1->setText(QStringLiteral("Seite ") + QString::number(m_aktSeite) + QLatin1Char('/')
                       + QString::number(seitenzahl));
    });
    // Pages can differ in size, so the bars are resized for the new page and reset.
    p(50050, [&] { SizeScrolls(DocumentContainer, Document(m_aktSeite)); });
}

// Command1 steps back, Command2 forward, Command3 goes to the first page and Command4 to the last.
void vorschau::Command1_Click()
{
    goToPage(QStringLiteral("Command1_Click"), 1);
}

void vorschau::Command2_Click()
{
    goToPage(QStringLiteral("Command2_Click"), 2);
}

void vorschau::Command3_Click()
{
    goToPage(QStringLiteral("Command3_Click"), 3);
}

void vorschau::Command4_Click()
{
    goToPage(QStringLiteral("Command4_Click"), 4);
}

void vorschau::UpDown1_UpClick()
{
    faultdesk::Procedure p(Module, QStringLiteral("UpDown1_UpClick"), QStringLiteral("Private Sub UpDown1_UpClick()"));
    p(50010, [&] { m_state.kopien = m_state.kopien + 1; });
    p(50020, [&] { Text3->setText(platform::numberTextSingle(m_state.kopien)); });
}

void vorschau::UpDown1_DownClick()
{
    faultdesk::Procedure p(Module, QStringLiteral("UpDown1_DownClick"),
                           QStringLiteral("Private Sub UpDown1_DownClick()"));
    // The count is decremented first and clamped after, so it never shows below 1: at 1, a click
    // gives 0 and then 1 again.
    p(50010, [&] { m_state.kopien = m_state.kopien - 1; });
    p(50020, [&] {
        if (m_state.kopien < 1)
            m_state.kopien = 1;
    });
    p(50030, [&] { Text3->setText(platform::numberTextSingle(m_state.kopien)); });
}

void vorschau::Toolbar1_ButtonClick(const QString& key)
{
    faultdesk::Procedure p(Module, QStringLiteral("Toolbar1_ButtonClick"),
                           QStringLiteral("Private Sub Toolbar1_ButtonClick(ByVal Button As MSComctlLib.Button)"));
    p.param(QStringLiteral("Button"), faultdesk::typeParam);
    p(50010, [&] {
        // A key other than these four does nothing.
        if (key == QLatin1String("exit"))
            close();
        else if (key == QLatin1String("druck"))
            drucken();
        else if (key == QLatin1String("pdf"))
            savePdfAs();
        else if (key == QLatin1String("prs"))
            store::WindowRegistry::instance().show(QStringLiteral("Form22"));
    });
}

void vorschau::Ausgaben_Click(int Index)
{
    faultdesk::Procedure p(Module, QStringLiteral("Ausgaben_Click"),
                           QStringLiteral("Private Sub Ausgaben_Click(Index As Integer)"));
    p.param(QStringLiteral("Index"), Index);
    p(50010, [&] { m_druckmodus = false; });
    p(50020, [&] {
        // Index 0 redraws, 1 prints and 3 closes; any other index only clears print mode.
        switch (Index) {
        case 0: neu_zeichnen(); break;
        case 1: drucken(); break;
        case 3: close(); break;
        default: break;
        }
    });
}

void vorschau::Drucker_Click(int Index)
{
    faultdesk::Procedure p(Module, QStringLiteral("Drucker_Click"),
                           QStringLiteral("Private Sub Drucker_Click(Index As Integer)"));
    p.param(QStringLiteral("Index"), Index);
    p(50010, [&] { m_druckmodus = false; });
    p(50020, [&] {
        // Only index 1 opens Form22; every click clears print mode first.
        if (Index == 1)
            store::WindowRegistry::instance().show(QStringLiteral("Form22"));
    });
}

void vorschau::drucken()
{
    faultdesk::Procedure p(Module, QStringLiteral("drucken"), QStringLiteral("Private Sub drucken()"));
    // The busy pointer is held in an optional so step 50060 can drop it; if a step leaves early,
    // it ends with the function.
    std::optional<BusyPointer> busy;
    QString printer;
    p(50010, [&] { busy.emplace(); });
    p(50020, [&] { printer = store::selectCurrentPrinter(m_state); });
    // With no printer, or the chosen one gone, the user is told so (nothing else prints).
    p(50030, [&] { checkPrinter(printer); });
    p(50040, [&] { m_druckmodus = true; });
    // The generator and the job name come from the saved selection, not from the current program
    // state.
    const Generator generator = generatorFor(m_selection.letzte_ausgabe);
    const PrintOrder order{printer, documentName(m_selection.letzte_ausgabe)};
    bool failed = false;
    // Copies run in order, and the loop stops after the first failed copy or once p.left() is
    // true. For example, with kopien 3, if copy 2 fails, copy 1 was sent and copy 3 never runs.
    for (int copy = 1; copy <= int(m_state.kopien) && !failed && !p.left(); ++copy) {
        p(50050, [&] {
            // The guard sits inside the step, so each copy starts from the saved selection and the
            // settings come back between copies.
            ScopedSelection selection(m_state, m_selection);
            // A copy that met a failure is not sent; no further copy follows.
            failed = !printCopy(*m_host, generator, m_state, order);
        });
    }
    p(50060, [&] {
        // m_druckmodus is true only while the copies run.
        m_druckmodus = false;
        busy.reset();
    });
}

void vorschau::neu_zeichnen()
{
    faultdesk::Procedure p(Module, QStringLiteral("neu_zeichnen"), QStringLiteral("Private Sub neu_zeichnen()"));
    std::optional<BusyPointer> busy;
    p(50010, [&] { busy.emplace(); });
    p(50020, [&] { ensureCanvas(1); });
    // The printer is measured again, so a printer changed since opening gives the margins of this
    // redraw.
    p(50030, [&] { measurePrinter(store::selectCurrentPrinter(m_state)); });
    p(50040, [&] {
        m_druckmodus = false;
        runGenerator();
    });
    p(50050, [&] { busy.reset(); });
}

void vorschau::closeEvent(QCloseEvent* event)
{
    // The open preview is cleared only if it is this window, so closing an older window leaves a
    // newer preview registered.
    if (s_open == this)
        s_open = nullptr;
    event->accept();
}

} // namespace reports
