/*
 * Implements the report preview control. Its private part wires the preview display's print and
 * PDF callbacks back into the control. The public methods expose paper, margins, fonts, colours,
 * zoom, buttons and page queries. Page entries come from the Spool singleton through buildPageList
 * into the display's page model, and CurrentPage and Pages read numbers back out of that text.
 * Printing goes through printPages, which lets events run mid-job and so guards against a second
 * print and against the control being deleted. Presses and wheel turns on the preview surface come
 * through the event filter to the display.
 */
#include "controlprivate.h"

#include "properties.h"
#include "display.h"
#include "pdfexport.h"
#include "printing.h"
#include "previewsurface.h"
#include "runtimeerror.h"
#include "spool.h"
#include "units.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWheelEvent>
#include <QToolButton>
#include "cprinter.h"
#include <QCursor>
#include <QPointer>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using varo::Spool;

namespace {

qint32 toBgr(const QColor& color)
{
    // Packs a colour as 0x00BBGGRR, with red in the low byte: (255,0,0) gives 255, and pure blue
    // gives 0xFF0000 = 16711680.
    return static_cast<qint32>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

qint16 wholeCm(float value)
{
    const double r = std::nearbyint(static_cast<double>(value));
    // Rounds to the nearest whole number, then raises an overflow error outside −32768..32767. The
    // negated test also catches NaN, which fails both comparisons.
    if (!(r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max()))
        platform::raiseError(platform::ErrOverflow);
    return static_cast<qint16>(r);
}

// Shows the busy pointer over the control while it lives (and the control does).
class BusyPointer {
public:
    // Remembers whether a cursor was set explicitly, so the destructor can restore that cursor or
    // fall back to the inherited one.
    explicit BusyPointer(QWidget* widget) : m_widget(widget), m_hadCursor(widget->testAttribute(Qt::WA_SetCursor)),
                                            m_cursor(widget->cursor())
    {
        m_widget->setCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        // The QPointer is null if the widget was deleted meanwhile; then nothing is touched.
        if (!m_widget)
            return;
        if (m_hadCursor)
            m_widget->setCursor(m_cursor);
        else
            m_widget->unsetCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_hadCursor;
    QCursor m_cursor;
};

} // namespace

varoreport::Private::Private(varoreport* owner) : q(owner)
{
    fontHeader = fontDetail = fontFooter = varo::ReportFont(q->font()); // one object for all three
    // All three colours start as the palette's window-text colour, in toBgr's packing.
    foreColorHeader = foreColorDetail = foreColorFooter = toBgr(q->palette().color(QPalette::WindowText));

    display = new varo::PreviewDisplay(q, paperWidth, paperHeight, orientation);
    // The display's own print and PDF actions take the same paths as PrintIt and ExportPDF; the
    // PDF one always covers page 1 to Pages().
    display->printPages = [this](int from, int to) { printPages(from, to); };
    display->exportPdf = [this](const QString& fileName) { q->ExportPDF(fileName, 1, q->Pages()); };
    // The display's page combo box, page model and surface are kept here for the control's
    // methods.
    cmbPage = display->pageList();
    pageEntries = display->pageEntries();
    prv = display->surface();
}

void varoreport::Private::buildPageList()
{
    Spool& spool = Spool::instance();
    // Reading the spool again takes a moment; counting on from the page just
    // written does not, and a pointer shown and taken back before any event
    // runs would never reach the screen.
    std::optional<BusyPointer> busy;
    // The busy pointer appears only when the list must be re-read, and it lasts until the method
    // returns.
    if (!spool.pageListReady())
        busy.emplace(q);
    const QStringList& entries = spool.pageList();
    const bool any = !entries.isEmpty();
    // Taken before the update, so pagesChanged fires only when the last page number differs.
    const qint16 pagesBefore = q->Pages();
    {
        // Blocks the combo box's signals while filling, so the only page change reported is the
        // explicit one below.
        const QSignalBlocker blocker(cmbPage);
        // Only the new pages are added while the spool has just grown.
        if (spool.pageListGeneration() == pagesGeneration && entries.size() >= pageEntries->rowCount())
            pageEntries->appendFrom(entries);
        else
            pageEntries->replace(entries);
        pagesGeneration = spool.pageListGeneration();
        if (any)
            cmbPage->setCurrentIndex(0);
    }
    if (q->Pages() != pagesBefore)
        emit q->pagesChanged(q->Pages());
    // Selecting the first entry shows page 1, drawn once the host lets
    // events run.
    if (any) {
        // CurrentPage reads the selected entry's text, so after selecting index 0 it is the first
        // listed page number.
        emit q->currentPageChanged(q->CurrentPage());
        display->applyZoomLater();
    }
}

// ---------------------------------------------------------------------------

varoreport::varoreport(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this))
{
    // Strong focus lets key presses reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    d->prv->installEventFilter(this); // the magnifier
    d->layoutChildren();
    varo::attachProperties(this);
    // Start-up: the folder is determined and zoom 100 % selected; a host
    // that connects right after construction still hears LoadPreview.
    d->display->guarded([this] { d->applyZoom(); });
    // Queued, so LoadPreview fires from the event loop after construction. loadRaised lets the
    // destructor pair it with UnloadPreview.
    QMetaObject::invokeMethod(this, [this] {
        d->loadRaised = true;
        emit LoadPreview();
    }, Qt::QueuedConnection);
}

varoreport::~varoreport()
{
    // An exception leaving a destructor would terminate the program, so every exception from the
    // spool cleanup is swallowed.
    try {
        Spool::instance().deleteTempFiles();
        Spool::instance().deleteSpool();
    } catch (...) {
        // the control ends whatever the folder says
    }
    // A control that ends before the event loop ran never raised LoadPreview;
    // its host hears neither.
    if (d->loadRaised)
        emit UnloadPreview();
    // The children outlive the private part by a moment: they must not call back.
    d->prv->removeEventFilter(this);
}

// Gives the platform error number a RuntimeError carries, and 0 for any other exception.
int varoreport::ErrorNumber(const std::exception& error) noexcept
{
    if (const auto* runtimeError = dynamic_cast<const platform::RuntimeError*>(&error))
        return runtimeError->number();
    return 0;
}


// Every set reports the property as changed (properties.cpp has the rest).
qint16 varoreport::PaperWidth() const { return wholeCm(d->paperWidth); }
// Setters store whole centimetres; getters round back through wholeCm, which raises an overflow
// error for a stored value outside qint16.
void varoreport::setPaperWidth(qint16 cm) { d->paperWidth = cm; emit PropertyChanged(QStringLiteral("PaperWidth")); }
qint16 varoreport::PaperHeight() const { return wholeCm(d->paperHeight); }
void varoreport::setPaperHeight(qint16 cm) { d->paperHeight = cm; emit PropertyChanged(QStringLiteral("PaperHeight")); }
qint16 varoreport::MarginTop() const { return wholeCm(d->marginTop); }
void varoreport::setMarginTop(qint16 cm) { d->marginTop = cm; emit PropertyChanged(QStringLiteral("MarginTop")); }
qint16 varoreport::MarginBottom() const { return wholeCm(d->marginBottom); }
void varoreport::setMarginBottom(qint16 cm) { d->marginBottom = cm; emit PropertyChanged(QStringLiteral("MarginBottom")); }
qint16 varoreport::MarginLeft() const { return wholeCm(d->marginLeft); }
void varoreport::setMarginLeft(qint16 cm) { d->marginLeft = cm; emit PropertyChanged(QStringLiteral("MarginLeft")); }
qint16 varoreport::MarginRight() const { return wholeCm(d->marginRight); }
void varoreport::setMarginRight(qint16 cm) { d->marginRight = cm; emit PropertyChanged(QStringLiteral("MarginRight")); }
EOrientation varoreport::Orientation() const { return d->orientation; }
void varoreport::setOrientation(EOrientation orientation)
{
    d->orientation = orientation;
    emit PropertyChanged(QStringLiteral("Orientation"));
}

// A QFont sets a new font object for that property alone; the object
// setters keep the reference they are given.
QFont varoreport::FontHeader() const { return d->fontHeader.toQFont(); }
// Each QFont setter wraps the font in a new ReportFont and goes through the object setter, so both
// emit the same property name.
void varoreport::setFontHeader(const QFont& font) { setFontHeaderObject(varo::ReportFont(font)); }
QFont varoreport::FontDetail() const { return d->fontDetail.toQFont(); }
void varoreport::setFontDetail(const QFont& font) { setFontDetailObject(varo::ReportFont(font)); }
QFont varoreport::FontFooter() const { return d->fontFooter.toQFont(); }
void varoreport::setFontFooter(const QFont& font) { setFontFooterObject(varo::ReportFont(font)); }
varo::ReportFont varoreport::FontHeaderObject() const { return d->fontHeader; }
void varoreport::setFontHeaderObject(const varo::ReportFont& font)
{
    d->fontHeader = font;
    emit PropertyChanged(QStringLiteral("FontHeader"));
}
varo::ReportFont varoreport::FontDetailObject() const { return d->fontDetail; }
void varoreport::setFontDetailObject(const varo::ReportFont& font)
{
    d->fontDetail = font;
    emit PropertyChanged(QStringLiteral("FontDetail"));
}
varo::ReportFont varoreport::FontFooterObject() const { return d->fontFooter; }
void varoreport::setFontFooterObject(const varo::ReportFont& font)
{
    d->fontFooter = font;
    emit PropertyChanged(QStringLiteral("FontFooter"));
}
qint32 varoreport::ForeColorHeader() const { return d->foreColorHeader; }
// Colours are stored and returned as given, as packed integers.
void varoreport::setForeColorHeader(qint32 color) { d->foreColorHeader = color; emit PropertyChanged(QStringLiteral("ForeColorHeader")); }
qint32 varoreport::ForeColorDetail() const { return d->foreColorDetail; }
void varoreport::setForeColorDetail(qint32 color) { d->foreColorDetail = color; emit PropertyChanged(QStringLiteral("ForeColorDetail")); }
qint32 varoreport::ForeColorFooter() const { return d->foreColorFooter; }
void varoreport::setForeColorFooter(qint32 color) { d->foreColorFooter = color; emit PropertyChanged(QStringLiteral("ForeColorFooter")); }

bool varoreport::ReportPrinted() const { return d->reportPrinted; }

QString varoreport::SpoolFolder() const
{
    return Spool::instance().folder().path();
}

QStringList varoreport::pageList() const
{
    return d->pageEntries->entries();
}

// --- display and printing --------------------------------------------------

void varoreport::Refresh()
{
    d->applyZoom();
}

EZoomFactor varoreport::ZoomFactor() const
{
    // Enum values and the display's zoom indexes are used interchangeably.
    return static_cast<EZoomFactor>(d->display->zoomIndex());
}

void varoreport::setZoomFactor(EZoomFactor zoom)
{
    // Values outside EZF25..EZF200 raise an invalid-property error before the display is touched.
    if (zoom < EZF25 || zoom > EZF200)
        platform::raiseError(platform::ErrInvalidProperty, QStringLiteral("Invalid property value"));
    d->display->setZoomIndex(zoom);
}

namespace {
void checkButtonIndex(int index)
{
    // Valid indexes are 0..BTVSavePdf except 4, which has no button; any other index raises error
    // 340.
    if (index < 0 || index > BTVSavePdf || index == 4)
        platform::raiseError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
}
} // namespace

bool varoreport::ButtonVisible(int ButtonIndex) const
{
    checkButtonIndex(ButtonIndex);
    // isHidden reflects the button's own flag, so the answer holds even while the control itself
    // is not shown.
    return !d->display->button(ButtonIndex)->isHidden();
}

void varoreport::setButtonVisible(int ButtonIndex, bool visible)
{
    checkButtonIndex(ButtonIndex);
    d->display->button(ButtonIndex)->setVisible(visible);
}

QString varoreport::ButtonTooltipText(int ButtonIndex) const
{
    checkButtonIndex(ButtonIndex);
    return d->display->button(ButtonIndex)->toolTip();
}

void varoreport::setButtonTooltipText(int ButtonIndex, const QString& text)
{
    checkButtonIndex(ButtonIndex);
    d->display->button(ButtonIndex)->setToolTip(text);
}

bool varoreport::ThumbnailsVisible() const
{
    return d->display->thumbnailsVisible();
}

void varoreport::setThumbnailsVisible(bool visible)
{
    d->display->setThumbnailsVisible(visible);
    emit PropertyChanged(QStringLiteral("ThumbnailsVisible"));
}

namespace {
// Fast path: 1 to 4 ASCII digits are summed directly, so "0042" gives 42. Other text is trimmed
// and parsed as a double, rounded and clamped to qint16; text that doesn't parse, or is infinite,
// gives 0.
qint16 numberShown(const QString& text)
{
    // The page list holds plain page numbers: read without a locale's parser.
    if (!text.isEmpty() && text.size() <= 4) {
        int value = 0;
        bool digits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return static_cast<qint16>(value);
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return static_cast<qint16>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}
} // namespace

qint16 varoreport::CurrentPage() const
{
    // With no page selected the text is empty, which gives 0.
    return numberShown(d->cmbPage->currentText());
}

qint16 varoreport::Pages() const
{
    const QStringList& pages = d->pageEntries->entries();
    // The page count is the number in the last entry; an empty list gives 0.
    return pages.isEmpty() ? 0 : numberShown(pages.last());
}

void varoreport::Private::setReportPrinted(bool printed)
{
    // reportPrintedChanged fires only on a real change.
    if (reportPrinted == printed)
        return;
    reportPrinted = printed;
    emit q->reportPrintedChanged(printed);
}

void varoreport::Private::printPages(int from, int to)
{
    // A print pass lets events run; one started from there would read the
    // spool twice into one job.
    if (printing)
        platform::raiseError(platform::ErrInvalidCall,
                             QStringLiteral("Invalid procedure call: a print is already running"));
    // A host may delete the control from a Printing handler or from an event
    // the pass lets run: the pass then stops, aborts its job and touches
    // nothing of the control any more.
    varoreport* const control = q;
    // alive becomes null once the control is deleted. stopIfGone then throws PrintStopped to
    // unwind printSpool.
    const QPointer<varoreport> alive(control);
    auto stopIfGone = [alive] {
        if (!alive)
            throw varo::PrintStopped();
    };
    // Set before anything can let events run, so a nested call hits the check above.
    printing = true;
    BusyPointer busy(control);
    varo::PrintRequest request;
    request.fromPage = from;
    request.toPage = to;
    request.portrait = orientation == OPortrait;
    const QString title = control->window() ? control->window()->windowTitle() : QString();
    // Same naming rule as ExportPDF: the window title, or "Report" when empty.
    request.documentName = title.isEmpty() ? QStringLiteral("Report") : title;
    request.control = control;
    // Printing is emitted for each line read. Its handler may delete the control, so the check
    // follows the emit.
    request.lineRead = [control, stopIfGone](qint32 line) {
        emit control->Printing(line);
        stopIfGone();
    };
    // processEvents keeps the interface live during the job; a deletion in it is caught right
    // after.
    request.letEventsRun = [stopIfGone] {
        QCoreApplication::processEvents();
        stopIfGone();
    };
    try {
        varo::printSpool(request);
    } catch (const varo::PrintStopped&) {
        // If the control is gone, this private part went with it, so no member is touched and the
        // stop ends quietly. Otherwise the stop is rethrown with printing cleared.
        if (!alive)
            return;
        printing = false;
        throw;
    } catch (...) {
        // Other failures clear printing only while the control still exists, and always propagate.
        if (alive)
            printing = false;
        throw;
    }
    printing = false;
    // ReportPrinted becomes true only after a pass ends without throwing.
    setReportPrinted(true);
}

void varoreport::PrintIt(qint16 StartPage, qint16 FinishPage)
{
    d->printPages(StartPage, FinishPage);
}

void varoreport::ExportPDF(const QString& FileName, qint16 FromPage, qint16 ToPage)
{
    varo::PdfRequest request;
    request.fileName = FileName;
    request.fromPage = FromPage;
    request.toPage = ToPage;
    // The paper goes in centimetres as stored, with the orientation passed separately.
    request.paperCm = QSizeF(d->paperWidth, d->paperHeight);
    request.portrait = d->orientation == OPortrait;
    // Named as a print job of the control is.
    const QString title = window() ? window()->windowTitle() : QString();
    request.title = title.isEmpty() ? QStringLiteral("Report") : title;
    // A fixed creator name is used when the application has none.
    request.creator = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("varoreportv104")
                                                                     : QCoreApplication::applicationName();
    // The busy pointer is restored when busy goes out of scope, even if exportPdf throws.
    BusyPointer busy(this);
    varo::exportPdf(request);
}

QString varoreport::CurrentPrinterName() const
{
    return cPrinter().DefaultPrinter();
}

QString varoreport::CurrentPrinterPort() const
{
    return varo::printerPort(cPrinter().DefaultPrinter());
}

void varoreport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // a control too small for its row lays out as best it can
    d->layoutChildren();
}

void varoreport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows the program causes, not the window system's, reach the display.
    if (!event->spontaneous())
        d->display->shown();
}

void varoreport::keyPressEvent(QKeyEvent* event)
{
    d->display->guarded([&] { d->display->keyPressed(event); });
    // Keys the display leaves unaccepted fall through to QWidget, so parents can still handle
    // them.
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void varoreport::wheelEvent(QWheelEvent* event)
{
    d->display->guarded([&] { d->display->wheelTurned(event); });
}

bool varoreport::eventFilter(QObject* watched, QEvent* event)
{
    // Presses on the preview surface go to the display and are consumed, so the surface itself
    // never sees them.
    if (watched == d->prv && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        d->display->guarded([&] { d->display->mousePressed(mouse); });
        return true;
    }
    if (watched == d->prv && event->type() == QEvent::Wheel) {
        // Wheel turns on the surface take the control's own wheel path and are consumed, so they
        // are not handled twice.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
