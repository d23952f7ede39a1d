/*
 * Builds and drives the preview part of the varoreport control: a tool row of buttons with page
 * and zoom lists, a page surface, two scroll bars and an optional strip of small pages. Every user
 * action (button, key, wheel, mouse or list choice) first selects a page or zoom. applyZoom then
 * sizes the surface from the paper size and zoom, and drawPage reads the shown page from the spool
 * through a page index and a small cache of parsed pages. Scroll values are twips, turned into
 * pixel offsets by placeSurface. Handlers run through guarded, so failures reach the control's
 * ErrorOccurred signal instead of the event loop.
 */
#include "display.h"

#include "cprinterdialog.h"
#include "pagebox.h"
#include "pagelistmodel.h"
#include "previewsurface.h"
#include "printing.h"
#include "replay.h"
#include "runtimeerror.h"
#include "scopeddialog.h"
#include "spool.h"
#include "thumbnailstrip.h"
#include "toolicons.h"
#include "units.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QStandardPaths>
#include <QWheelEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>

namespace varo {

namespace {

// zoomPercent maps index 0 to 25 % and index 7 to 200 %, in steps of 25.
constexpr int ZoomSteps = 8;
// Number of parsed pages pageList keeps; when a ninth arrives, the least recently shown one is
// dropped.
constexpr size_t CachedPages = 8;
// The largest scroll value setScrollBars allows, the 16-bit limit.
constexpr int ScrollLimit = 32767;

// Tool tips by button index; index 4 has no button, so its entry is null.
const char* const DefaultTips[10] = {"Refresh",    "More zoom",     "Minus zoom", "Print",     nullptr,
                                     "First page", "Previous page", "Next page",  "Last page", "Save as PDF"};

int zoomPercent(int index)
{
    // Example: index 3 gives 100, the zoom at which applyZoom starts taking the tool row height
    // off the page height.
    return 25 * (index + 1);
}

// A number shown by a list entry, rounded to a 16-bit integer (0 when none).
int shownNumber(const QString& text)
{
    // Examples: "3" gives 3, " 2.6 " gives 3, "abc" gives 0 and "1e9" gives 32767.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

} // namespace

// Paper width, height and orientation are held by reference, so applyZoom sees the control's own
// values and may correct them; the widgets made here are all children of the control.
PreviewDisplay::PreviewDisplay(varoreport* control, float& paperWidth, float& paperHeight,
                               EOrientation& orientation)
    : QObject(control), m_control(control), m_paperWidth(paperWidth), m_paperHeight(paperHeight),
      m_orientation(orientation)
{
    m_topBar = new QFrame(control);
    m_topBar->setObjectName(QStringLiteral("TopBar"));
    m_topBar->setAutoFillBackground(true);
    m_topBar->setFrameShape(QFrame::StyledPanel);

    // No button is made for index 4; the loop index is also the command number that buttonClicked
    // receives.
    for (int i = 0; i < 10; ++i) {
        if (i == 4)
            continue;
        auto* button = new QToolButton(control);
        button->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        button->setIcon(toolIcon(i));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(QString::fromLatin1(DefaultTips[i]));
        button->setAccessibleName(QString::fromLatin1(DefaultTips[i]));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        // Clicks run through guarded, so a failure while printing or drawing becomes an
        // ErrorOccurred signal.
        connect(button, &QToolButton::clicked, this, [this, i] { guarded([this, i] { buttonClicked(i); }); });
        m_cmd[i] = button;
    }
    // A button beyond the classic row stays hidden until a host shows it.
    m_cmd[BTVSavePdf]->setVisible(false);

    m_cmbPage = new PageBox(control);
    m_cmbPage->setObjectName(QStringLiteral("CmbPage"));
    m_pageEntries = new PageListModel(m_cmbPage);
    m_cmbPage->setModel(m_pageEntries);
    // Screen readers name a combo box after its buddy label.
    auto* pageLabel = new QLabel(QStringLiteral("Page"), control);
    pageLabel->setBuddy(m_cmbPage);
    pageLabel->hide();
    m_cmbPage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cmbPage->setMinimumContentsLength(4);
    // A choice made in the list itself is announced and redrawn here; selectPage blocks this
    // signal and announces the change itself.
    connect(m_cmbPage, &QComboBox::currentIndexChanged, this, [this] {
        emit m_control->currentPageChanged(m_control->CurrentPage());
        guarded([this] { applyZoom(); });
    });

    m_cmbZoom = new QComboBox(control);
    m_cmbZoom->setObjectName(QStringLiteral("CmbZoom"));
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), control);
    zoomLabel->setBuddy(m_cmbZoom);
    zoomLabel->hide();
    for (int i = 0; i < ZoomSteps; ++i)
        m_cmbZoom->addItem(QString::number(zoomPercent(i)));
    m_cmbZoom->setCurrentIndex(EZF100);
    // Same split as for the page list: a user choice emits and redraws here, while selectZoom
    // blocks this handler and leaves redrawing to its caller.
    connect(m_cmbZoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        emit m_control->zoomFactorChanged(static_cast<EZoomFactor>(index));
        guarded([this] { applyZoom(); });
    });

    m_prv = new PreviewSurface(control);
    m_prv->setCursor(zoomInCursor());
    m_prv->setAccessibleName(QStringLiteral("Page preview"));

    m_hBar = new QScrollBar(Qt::Horizontal, control);
    m_hBar->setObjectName(QStringLiteral("hBar"));
    m_vBar = new QScrollBar(Qt::Vertical, control);
    m_vBar->setObjectName(QStringLiteral("vBar"));
    m_hBar->setAccessibleName(QStringLiteral("Horizontal position"));
    m_vBar->setAccessibleName(QStringLiteral("Vertical position"));
    // Both bars start with an empty range, and setScrollBars gives them one once a page is drawn;
    // their values are twips of the page surface.
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        bar->setSingleStep(20);
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { guarded([this] { drawPage(m_hBar->value(), m_vBar->value()); }); });
        // Dragging the thumb also reaches the control's Scroll slot, on top of the redraw through
        // valueChanged.
        connect(bar, &QScrollBar::sliderMoved, m_control, &varoreport::Scroll);
    }
    m_cmdFront = new QPushButton(control);
    m_cmdFront->setObjectName(QStringLiteral("CmdFront"));
    m_cmdFront->setFocusPolicy(Qt::NoFocus);
    m_cmdFront->setAccessibleName(QStringLiteral("Corner"));

    m_strip = new ThumbnailStrip(control);
    m_strip->setVisible(false);
    // Strip entries match the page list one for one, so a strip index is a list index.
    m_strip->pageCount = [this] { return m_cmbPage->count(); };
    // Asked while the strip paints: a page that cannot be read stays blank
    // there (the page surface reports the failure when it shows that page).
    m_strip->pageAt = [this](int index) -> std::shared_ptr<const DisplayList> {
        try {
            if (!refreshIndex())
                return nullptr;
            // The page is looked up by the number its entry shows, as drawPage does, not by its
            // position.
            return pageList(shownNumber(m_cmbPage->itemText(index)));
        } catch (...) {
            return nullptr;
        }
    };
    // A strip click acts as a page choice, including the navigation signal goToPage emits.
    m_strip->clicked = [this](int index) { guarded([this, index] { goToPage(index); }); };

    // The tool row stays above the page surface.
    m_prv->lower();
}

PreviewDisplay::~PreviewDisplay() = default;

QToolButton* PreviewDisplay::button(int index) const
{
    // An out-of-range index gives nullptr instead of reading past the array.
    return index >= 0 && index < 10 ? m_cmd[index] : nullptr;
}

// Every exception becomes ErrorOccurred: runtime errors keep their own number and text, while
// allocation failures and other exceptions get fixed numbers.
void PreviewDisplay::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const platform::RuntimeError& error) {
        emit m_control->ErrorOccurred(error.number(), error.description());
    } catch (const std::bad_alloc&) {
        emit m_control->ErrorOccurred(platform::ErrOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        emit m_control->ErrorOccurred(platform::ErrInvalidCall, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        emit m_control->ErrorOccurred(platform::ErrInvalidCall, QStringLiteral("Unknown failure"));
    }
}

int PreviewDisplay::toolRowHeight() const
{
    // Taken from a button's height, which layoutChildren sets to the row height h.
    return m_cmd[0]->height();
}

void PreviewDisplay::layoutChildren()
{
    // The row height follows the page list's preferred height, with 16 pixels as the least; each
    // button is a square of that size.
    const int h = std::max(m_cmbPage->sizeHint().height(), 16);
    int x = 0;
    auto place = [&](QWidget* w, int width) {
        w->setGeometry(x, 0, width, h);
        x += width;
    };
    place(m_cmd[5], h);
    place(m_cmd[6], h);
    // Lists are at least three row heights wide. The order is first, previous, page list, next,
    // last, a gap, zoom in, zoom list, zoom out, a gap, refresh, print, save PDF. Example with h =
    // 22: the page list starts at x = 44.
    place(m_cmbPage, std::max(m_cmbPage->sizeHint().width(), 3 * h));
    place(m_cmd[7], h);
    place(m_cmd[8], h);
    x += h;
    place(m_cmd[1], h);
    place(m_cmbZoom, std::max(m_cmbZoom->sizeHint().width(), 3 * h));
    place(m_cmd[2], h);
    x += h;
    place(m_cmd[0], h);
    place(m_cmd[3], h);
    place(m_cmd[BTVSavePdf], h);
    const int width = m_control->width();
    const int height = m_control->height();
    m_topBar->setGeometry(0, 0, width, h);
    const int vw = m_vBar->sizeHint().width();
    const int hh = m_hBar->sizeHint().height();
    // The strip of small pages, when shown, stands left of the page.
    const int strip = m_thumbnailsVisible ? ThumbnailStrip::StripWidth : 0;
    // The strip and the vertical bar share the height below the row, less the horizontal bar;
    // std::max keeps a control smaller than the row from producing negative sizes.
    m_strip->setGeometry(0, h, strip, std::max(0, height - h - hh));
    m_vBar->setGeometry(width - vw, h, vw, std::max(0, height - h - hh));
    m_hBar->setGeometry(strip, height - hh, std::max(0, width - vw - strip), hh);
    // The corner button fills the square where the two bars meet.
    m_cmdFront->setGeometry(width - vw, height - hh, vw, hh);
    // the next ApplyZoom sizes the surface to the page
    placeSurface(m_hBar->value(), m_vBar->value());
}

int PreviewDisplay::zoomIndex() const
{
    return m_cmbZoom->currentIndex();
}

int PreviewDisplay::pageIndex() const
{
    return m_cmbPage->currentIndex();
}

void PreviewDisplay::selectZoom(int index)
{
    // An unchanged zoom returns early, without a signal.
    if (index == m_cmbZoom->currentIndex())
        return;
    {
        // Blocking keeps the list's own handler from emitting and redrawing; this method emits
        // once and leaves applyZoom to its caller.
        const QSignalBlocker blocker(m_cmbZoom);
        m_cmbZoom->setCurrentIndex(index);
    }
    emit m_control->zoomFactorChanged(static_cast<EZoomFactor>(index));
}

void PreviewDisplay::selectPage(int index)
{
    {
        // Unlike selectZoom this always emits, even for the same index, and it also moves the
        // strip's mark.
        const QSignalBlocker blocker(m_cmbPage);
        m_cmbPage->setCurrentIndex(index);
    }
    emit m_control->currentPageChanged(m_control->CurrentPage());
    m_strip->setCurrent(index);
}

void PreviewDisplay::setZoomIndex(int index)
{
    selectZoom(index);
    applyZoom();
}

void PreviewDisplay::applyZoomLater()
{
    // Calls made before the queued one runs all share it, since only the first queues settle.
    if (m_zoomOwed)
        return;
    m_zoomOwed = true;
    QMetaObject::invokeMethod(this, [this] { settle(); }, Qt::QueuedConnection);
}

void PreviewDisplay::settle()
{
    // If an applyZoom or clearView ran in between, the flag is already cleared, so the queued call
    // draws nothing.
    if (m_zoomOwed)
        guarded([this] { applyZoom(); });
}

void PreviewDisplay::applyZoom()
{
    m_zoomOwed = false; // this draw is the one owed
    Spool::instance().folder(); // the folder is determined anew
    // A zero size becomes 1 cm and is written back to the control's value; negative sizes pass
    // this step and are refused below.
    if (m_paperWidth == 0)
        m_paperWidth = 1;
    if (m_paperHeight == 0)
        m_paperHeight = 1;
    const int z = zoomPercent(std::max(0, zoomIndex()));
    // From 100 % up, the page height is shortened by the tool row height in twips; below 100 %
    // nothing is taken off.
    const double offset = z >= 100 ? twips(toolRowHeight()) : 0;
    if (m_orientation != OPortrait && m_orientation != OLandscape)
        return; // draws nothing and keeps what is shown
    if (!(m_paperWidth > 0 && m_paperHeight > 0))
        return; // nor does a paper of negative size
    const double scaleWidth = platform::units::cmToTwips(m_paperWidth);
    const double scaleHeight = platform::units::cmToTwips(m_paperHeight);
    // Example: at zoom index 1 (50 %) the surface is half the paper width in twips.
    const double width = scaleWidth * z / 100.0;
    const double height = std::max(0.0, scaleHeight * z / 100.0 - offset);
    m_prv->setPageGeometry(scaleWidth, scaleHeight, width, height);
    // A new page or zoom starts at the top left, thumbs included.
    {
        // Blocked so the two resets do not each trigger a draw; drawPage below draws once.
        const QSignalBlocker h(m_hBar);
        const QSignalBlocker v(m_vBar);
        m_hBar->setValue(0);
        m_vBar->setValue(0);
    }
    drawPage(0, 0);
}

void PreviewDisplay::placeSurface(int h, int v)
{
    // Scroll values are twips, and dividing by twips per pixel gives the pixel shift. Example: at
    // 15 twips per pixel a value of 300 moves the surface 20 pixels.
    const double perPixel = m_prv->twipsPerPixel();
    const int strip = m_thumbnailsVisible ? ThumbnailStrip::StripWidth : 0;
    // The surface sits right of the strip and below the tool row, then moves back by the scroll
    // position.
    m_prv->move(strip - static_cast<int>(std::lround(h / perPixel)),
                toolRowHeight() - static_cast<int>(std::lround(v / perPixel)));
}

int PreviewDisplay::twips(int pixels) const
{
    // Truncates toward zero, so a fraction of a twip is dropped.
    return static_cast<int>(pixels * m_prv->twipsPerPixel());
}

void PreviewDisplay::drawPage(int h, int v)
{
    // Taken from the text the page list shows, not from its index.
    const int page = shownNumber(m_cmbPage->currentText());
    placeSurface(h, v);
    if (!refreshIndex()) {
        m_prv->blank(); // no spool: a blank page, the scroll bars as they are
        return;
    }
    std::shared_ptr<const DisplayList> list = pageList(page);
    m_prv->showPage(list);
    updateThumbnails();
    if (list && list->hasFont)
        m_prv->setSurfaceFont(qtFont(list->lastFont, list->lastFont.points));
    setScrollBars();
    // A page that parsed with an error is still shown; the error is raised only after the page,
    // thumbnails and scroll bars are updated.
    if (list && list->errorNumber != 0)
        platform::raiseError(list->errorNumber, list->errorText);
}

bool PreviewDisplay::refreshIndex()
{
    Spool& spool = Spool::instance();
    const SpoolFolder& folder = spool.folder(); // all written first
    // The pages the control wrote itself are known without reading them.
    const std::optional<PageIndex::Known> known = spool.knownPages();
    // Returns false when there is no spool to read; callers then blank the view or give the strip
    // no page.
    return m_index.refresh(folder, known ? &*known : nullptr);
}

std::shared_ptr<const DisplayList> PreviewDisplay::pageList(int page)
{
    // A page the index does not know gives nullptr without touching the cache.
    const PageIndex::Page* range = m_index.page(page);
    if (!range)
        return nullptr;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        // A hit needs the same page, index generation and byte range, so a rewritten spool or a
        // moved page is read again rather than served from the cache.
        if (it->page == page && it->generation == m_index.generation() && it->range.start == range->start
            && it->range.end == range->end) {
            // Moving a hit to the front keeps the list in most-recently-used order, so pop_back
            // below drops the oldest entry once there are more than CachedPages.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().list;
        }
    }
    const QByteArray bytes = m_index.read(*range);
    SpoolPageReader reader(SpoolDialect::Preview);
    qsizetype start = 0;
    // Each newline-separated line is fed to the reader on its own; the last line need not end in a
    // newline.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        reader.feed(QByteArrayView(bytes.constData() + start, end - start), true);
        // Skips the newline; after the last line, start passes the end and the loop stops.
        start = end + 1;
    }
    auto list = std::make_shared<const DisplayList>(reader.take());
    m_cache.push_front(CachedPage{page, m_index.generation(), *range, list});
    if (m_cache.size() > CachedPages)
        m_cache.pop_back();
    return list;
}

void PreviewDisplay::setScrollBars()
{
    // surface and barLength are in twips; a surface no larger than the bar needs no scrolling and
    // gets an empty range.
    auto set = [](QScrollBar* bar, double surface, int barLength) {
        const QSignalBlocker blocker(bar);
        const double d = surface - barLength;
        if (surface > barLength) {
            // Example: a surface of 40000 and a bar of 10000 give d = 30000 and a maximum of
            // 30000, then a page step of round(30000 × 10000 / 40000) = 7500; any d above
            // ScrollLimit gives 32766.
            const int maximum = d > ScrollLimit ? ScrollLimit - 1 : static_cast<int>(std::lround(d));
            bar->setRange(0, maximum);
            bar->setSingleStep(20);
            const double large = std::nearbyint(maximum * double(barLength) / surface);
            bar->setPageStep(static_cast<int>(std::clamp(large, 0.0, 32767.0)));
        } else {
            bar->setRange(0, 0);
        }
    };
    set(m_hBar, m_prv->widthTwips(), twips(m_hBar->width()));
    set(m_vBar, m_prv->heightTwips(), twips(m_vBar->height()));
    // a value clamped by the new maximum moves the page with it
    placeSurface(m_hBar->value(), m_vBar->value());
}

void PreviewDisplay::clearView()
{
    m_zoomOwed = false; // the pages it was for are gone
    forgetSpool();
    m_prv->blank();
    m_strip->pagesChanged();
    // The blockers last to the end of the method, so the reset values draw nothing; placeSurface
    // moves the surface directly.
    const QSignalBlocker h(m_hBar);
    const QSignalBlocker v(m_vBar);
    m_hBar->setValue(0);
    m_vBar->setValue(0);
    placeSurface(0, 0);
}

void PreviewDisplay::forgetSpool()
{
    // Clearing the index changes nothing in the cache by itself, so the cache is cleared too,
    // which frees the parsed pages now.
    m_index.clear();
    m_cache.clear();
}

void PreviewDisplay::shown()
{
    guarded([this] {
        // Each showing resets the zoom to EZF100 and the cursor to zoom-in, then draws.
        Spool::instance().folder();
        m_prv->setCursor(zoomInCursor());
        selectZoom(EZF100);
        applyZoom();
    });
}

void PreviewDisplay::scrollTo(QScrollBar* bar, int value)
{
    // Clamped here, so keys and the wheel may overshoot the range; the bar's valueChanged then
    // draws.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void PreviewDisplay::keyPressed(QKeyEvent* event)
{
    const int last = m_cmbPage->count() - 1;
    // Keys handled here are accepted at the end; unhandled ones are ignored so they go on to the
    // parent.
    switch (event->key()) {
    case Qt::Key_Escape:
        emit m_control->EscapePressed();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter redraws at the current zoom, as Refresh does.
        applyZoom();
        break;
    case Qt::Key_Home:
        scrollTo(m_vBar, m_vBar->minimum());
        break;
    case Qt::Key_End:
        scrollTo(m_vBar, m_vBar->maximum());
        break;
    // Arrow keys move by a whole page step, not by a single step.
    case Qt::Key_Up:
        scrollTo(m_vBar, m_vBar->value() - m_vBar->pageStep());
        break;
    case Qt::Key_Down:
        scrollTo(m_vBar, m_vBar->value() + m_vBar->pageStep());
        break;
    case Qt::Key_Left:
        scrollTo(m_hBar, m_hBar->value() - m_hBar->pageStep());
        break;
    case Qt::Key_Right:
        scrollTo(m_hBar, m_hBar->value() + m_hBar->pageStep());
        break;
    case Qt::Key_PageUp:
        if (pageIndex() > 0) {
            selectPage(pageIndex() - 1);
            applyZoom();
        }
        break;
    case Qt::Key_PageDown:
        if (pageIndex() < last) {
            selectPage(pageIndex() + 1);
            applyZoom();
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // Only the keypad's plus and minus change the zoom; those on the main keyboard are ignored
        // here.
        if (!(event->modifiers() & Qt::KeypadModifier)) {
            event->ignore();
            return;
        }
        if (event->key() == Qt::Key_Plus && zoomIndex() < ZoomSteps - 1) {
            selectZoom(zoomIndex() + 1);
            applyZoom();
        } else if (event->key() == Qt::Key_Minus && zoomIndex() > 0) {
            selectZoom(zoomIndex() - 1);
            applyZoom();
        }
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void PreviewDisplay::buttonClicked(int index)
{
    // last is -1 when the page list is empty, so next and last do nothing then.
    const int last = m_cmbPage->count() - 1;
    switch (index) {
    case BTVRefresh:
        applyZoom();
        break;
    case BTVZoomMore:
        if (zoomIndex() < ZoomSteps - 1) {
            selectZoom(zoomIndex() + 1);
            applyZoom();
            // ZoomChanged comes only from the buttons (and from Ctrl+wheel, which goes through
            // them), not from keys or from clicks on the page.
            emit m_control->ZoomChanged();
        }
        break;
    case BTVZoomMinus:
        if (zoomIndex() > 0) {
            selectZoom(zoomIndex() - 1);
            applyZoom();
            emit m_control->ZoomChanged();
        }
        break;
    case BTVPrint:
        printButton();
        break;
    case BTVSavePdf:
        savePdfButton();
        break;
    case BTVFirst:
        if (pageIndex() > 0) {
            selectPage(0);
            applyZoom();
            emit m_control->FirstPage();
        }
        break;
    case BTVPrevious:
        if (pageIndex() > 0) {
            selectPage(pageIndex() - 1);
            applyZoom();
            emit m_control->PreviousPage();
        }
        break;
    case BTVNext:
        if (pageIndex() < last) {
            selectPage(pageIndex() + 1);
            applyZoom();
            emit m_control->NextPage();
        }
        break;
    case BTVLast:
        if (pageIndex() < last) {
            selectPage(last);
            applyZoom();
            emit m_control->LastPage();
        }
        break;
    default:
        break;
    }
}

void PreviewDisplay::mousePressed(QMouseEvent* event)
{
    m_control->setFocus(Qt::MouseFocusReason);
    const int index = zoomIndex();
    // At either end of the zoom list a click returns to EZF100, whatever the button; otherwise the
    // right button zooms out and any other button zooms in.
    if (index == ZoomSteps - 1 || index == 0) {
        selectZoom(EZF100);
    } else if (event->button() != Qt::RightButton) {
        selectZoom(index + 1);
        m_prv->setCursor(zoomInCursor());
    } else {
        selectZoom(index - 1);
        m_prv->setCursor(zoomOutCursor());
    }
    applyZoom();
}

void PreviewDisplay::printButton()
{
    const int pages = m_control->Pages();
    cPrinterDialog dialog;
    dialog.setMin(1);
    dialog.setMax(static_cast<qint16>(pages));
    // Assigned after setMin and setMax, so the page-number flag starts cleared and the dialog
    // opens on all pages.
    dialog.Flags = cPrinterDialog::cdlPDHidePrintToFile | cPrinterDialog::cdlPDNoSelection;
    dialog.hWndOwner = m_control;
    dialog.CancelError = true;
    // The dialog runs its own event loop, during which the control may be deleted.
    const QPointer<varoreport> alive(m_control);
    if (!dialog.ShowPrinter() || !alive)
        return; // a control deleted meanwhile took this display with it
    if (installedPrinters().isEmpty())
        platform::raiseError(-2147221500, QStringLiteral("PrintPages: no printer is installed"));
    // ShowPrinter sets this flag when a page range was chosen; otherwise every page from 1 to the
    // count is printed.
    if (dialog.Flags & cPrinterDialog::cdlPDPageNums)
        printPages(dialog.FromPage(), dialog.ToPage());
    else
        printPages(1, pages);
}

void PreviewDisplay::savePdfButton()
{
    // The default file is named after the window title, or Report when it has none, with .pdf, in
    // the user's documents folder.
    const QString title = m_control->window() ? m_control->window()->windowTitle() : QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A control deleted while the dialog is open takes this display with it.
    ScopedDialog<QFileDialog> dialog(m_control, QStringLiteral("Save as PDF"),
                                     folder + QLatin1Char('/') + (title.isEmpty() ? QStringLiteral("Report") : title)
                                         + QStringLiteral(".pdf"),
                                     QStringLiteral("PDF files (*.pdf)"));
    dialog->setObjectName(QStringLiteral("SavePdfDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    if (!dialog.accepted() || dialog->selectedFiles().isEmpty())
        return;
    // Nothing is written when no exporter is set.
    if (exportPdf)
        exportPdf(dialog->selectedFiles().constFirst());
}

void PreviewDisplay::goToPage(int index)
{
    const int from = pageIndex();
    const int last = m_cmbPage->count() - 1;
    // An index out of range, or equal to the current page, does nothing and emits nothing.
    if (index < 0 || index > last || index == from)
        return;
    selectPage(index);
    applyZoom();
    // First and last take precedence: going from index 5 straight to index 0 emits FirstPage, not
    // PreviousPage.
    if (index == 0)
        emit m_control->FirstPage();
    else if (index == last)
        emit m_control->LastPage();
    else if (index > from)
        emit m_control->NextPage();
    else
        emit m_control->PreviousPage();
}

void PreviewDisplay::wheelTurned(QWheelEvent* event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        // Whole notches step the zoom as the zoom buttons do.
        m_zoomWheelRest += delta;
        // Example: two events of 60 units add up to one zoom step; any leftover carries over to
        // the next event.
        while (m_zoomWheelRest >= 120) {
            m_zoomWheelRest -= 120;
            buttonClicked(BTVZoomMore);
        }
        while (m_zoomWheelRest <= -120) {
            m_zoomWheelRest += 120;
            buttonClicked(BTVZoomMinus);
        }
        return;
    }
    // A purely horizontal wheel scrolls sideways; with 3 wheel lines, one 120-unit notch moves 720
    // twips.
    if (delta == 0) {
        const int across = event->angleDelta().x();
        scrollTo(m_hBar, m_hBar->value() - across * QApplication::wheelScrollLines() * 240 / 120);
        return;
    }
    // At a page's end (or top) one further notch turns to the next page's
    // top (or the previous page's end).
    const bool atEnd = m_vBar->value() >= m_vBar->maximum();
    // Both are taken before the notches are counted, so turning to another page depends on the
    // position before this event.
    const bool atTop = m_vBar->value() <= m_vBar->minimum();
    m_wheelRest += delta;
    // Integer division leaves partial notches in m_wheelRest; positive notches mean the wheel
    // turned away from the user, which scrolls up.
    const int notches = m_wheelRest / 120;
    if (notches == 0)
        return;
    m_wheelRest -= notches * 120;
    if (notches < 0 && atEnd) {
        if (pageIndex() < m_cmbPage->count() - 1) {
            // Leftover wheel motion is dropped so it does not carry over into the new page.
            m_wheelRest = 0;
            selectPage(pageIndex() + 1);
            applyZoom();
            emit m_control->NextPage();
        }
        return;
    }
    if (notches > 0 && atTop) {
        if (pageIndex() > 0) {
            m_wheelRest = 0;
            selectPage(pageIndex() - 1);
            applyZoom();
            // applyZoom has just reset the view to the top, so the previous page is then moved to
            // show its end.
            scrollTo(m_vBar, m_vBar->maximum());
            emit m_control->PreviousPage();
        }
        return;
    }
    // Example: one notch toward the user with 3 wheel lines adds 720 twips to the position.
    scrollTo(m_vBar, m_vBar->value() - notches * QApplication::wheelScrollLines() * 240);
}

void PreviewDisplay::setThumbnailsVisible(bool visible)
{
    if (visible == m_thumbnailsVisible)
        return;
    m_thumbnailsVisible = visible;
    m_strip->setVisible(visible);
    if (visible) {
        m_strip->raise();
        m_stripCount = -1; // filled afresh
        updateThumbnails();
    }
    // The new layout moves the horizontal bar and the surface right by the strip width; the page
    // is then redrawn from the top left.
    layoutChildren();
    guarded([this] { applyZoom(); });
}

void PreviewDisplay::updateThumbnails()
{
    if (!m_thumbnailsVisible)
        return;
    m_strip->setPaper(platform::units::cmToTwips(m_paperWidth), platform::units::cmToTwips(m_paperHeight));
    // The strip is told to reload only when the page count or index generation changed since its
    // last fill.
    if (m_stripCount != m_cmbPage->count() || m_stripGeneration != m_index.generation()) {
        m_stripCount = m_cmbPage->count();
        m_stripGeneration = m_index.generation();
        m_strip->pagesChanged();
    }
    m_strip->setCurrent(pageIndex());
}

} // namespace varo
