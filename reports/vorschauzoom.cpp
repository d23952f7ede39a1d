#include "vorschau.h"

#include "procedure.h"
#include "vorschaudesign.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

// Reading comfort: the shown page larger or smaller, fitted to the viewport's
// width or as a whole, and the mouse wheel scrolling it. Only the screen's
// canvases change; the report, printing and the PDF do not see the zoom.
namespace reports {

using namespace vorschaudesign;

namespace {

const QString Module = QStringLiteral("vorschau");

constexpr std::array<double, 10> ZoomSteps = {0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};
// The fitted sizes may go beyond the steps, so a page fits a small or a large screen.
constexpr double FitMinimum = 0.25;
constexpr double FitMaximum = 4.0;
// Room kept free beside a fitted page (twips): the 10 twips the bars leave
// at the top left, and as much again at the far side.
constexpr int FitGap = 40;

} // namespace

void vorschau::createZoomControls()
{
    using platform::units::px;
    auto makeAction = [this](const QString& text, const char* name, QList<QKeySequence> keys) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        // Window-wide, so the keys work wherever the focus is in the preview.
        addAction(a);
        return a;
    };
    m_zoomIn = makeAction(QStringLiteral("Vergrößern"), "zoomIn",
                          {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOut = makeAction(QStringLiteral("Verkleinern"), "zoomOut",
                           {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    m_zoomReset = makeAction(QStringLiteral("Originalgröße (100 %)"), "zoomReset", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    // Beside Strg+0: one whole page on 1, the page's width on 2.
    m_fitWidth = makeAction(QStringLiteral("Seitenbreite"), "fitWidth", {QKeySequence(Qt::CTRL | Qt::Key_2)});
    m_fitPage = makeAction(QStringLiteral("Ganze Seite"), "fitPage", {QKeySequence(Qt::CTRL | Qt::Key_1)});

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("zoomMenu"));
    menu->addAction(m_zoomIn);
    menu->addAction(m_zoomOut);
    menu->addAction(m_zoomReset);
    menu->addSeparator();
    menu->addAction(m_fitWidth);
    menu->addAction(m_fitPage);

    m_zoomButton = new QToolButton(Toolbar1);
    m_zoomButton->setObjectName(QStringLiteral("zoom"));
    m_zoomButton->setAccessibleName(QStringLiteral("Ansichtsgröße"));
    m_zoomButton->setToolTip(QStringLiteral("Ansichtsgröße: Strg + Mausrad, Strg+Plus, Strg+Minus, Strg+0; "
                                            "Seitenbreite Strg+2, Ganze Seite Strg+1"));
    m_zoomButton->setPopupMode(QToolButton::InstantPopup);
    m_zoomButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_zoomButton->setMenu(menu);
    m_zoomButton->setGeometry(px(13680), px(165), px(1400), px(360));
    m_zoomButton->setText(QStringLiteral("100 %"));

    connect(m_zoomIn, &QAction::triggered, this, [this] { zoomStep(+1); });
    connect(m_zoomOut, &QAction::triggered, this, [this] { zoomStep(-1); });
    connect(m_zoomReset, &QAction::triggered, this, [this] { setZoom(1.0); });
    connect(m_fitWidth, &QAction::triggered, this, [this] { fitPage(false); });
    connect(m_fitPage, &QAction::triggered, this, [this] { fitPage(true); });
    DocumentContainer->installEventFilter(this);
}

void vorschau::zoomStep(int direction)
{
    // The next step above or below the present size, within 50 % ... 200 %.
    double next = m_zoom;
    if (direction > 0) {
        const auto it = std::find_if(ZoomSteps.begin(), ZoomSteps.end(), [&](double z) { return z > m_zoom + 1e-6; });
        next = it == ZoomSteps.end() ? ZoomSteps.back() : *it;
    } else {
        const auto it =
            std::find_if(ZoomSteps.rbegin(), ZoomSteps.rend(), [&](double z) { return z < m_zoom - 1e-6; });
        next = it == ZoomSteps.rend() ? ZoomSteps.front() : *it;
    }
    setZoom(next);
}

void vorschau::fitPage(bool whole)
{
    const QSizeF page = Document(std::max(1, m_aktSeite)) ? Document(std::max(1, m_aktSeite))->property(PageTwips).toSizeF()
                                                         : QSizeF();
    if (page.isEmpty())
        return;
    // The vertical bar lies over the viewport's right edge; the horizontal one below it.
    const double width = m_viewportTwips.width() - VScrollWidth - FitGap;
    const double height = m_viewportTwips.height() - FitGap;
    double factor = width / page.width();
    if (whole)
        factor = std::min(factor, height / page.height());
    setZoom(std::clamp(factor, FitMinimum, FitMaximum));
}

void vorschau::setZoom(double factor)
{
    faultdesk::Procedure p(Module, QStringLiteral("setZoom"), QStringLiteral("Private Sub setZoom()"));
    p(50010, [&] {
        factor = std::clamp(factor, FitMinimum, FitMaximum);
        if (std::abs(factor - m_zoom) < 1e-9)
            return;
        // Where the viewport looks into the page, as a share of each bar's way.
        auto share = [](const RangeScrollBar* bar) {
            return bar->maximum() > bar->minimum() ? double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum())
                                                   : 0.0;
        };
        const double h = share(HScroll1);
        const double v = share(VScroll1);
        m_zoom = factor;
        for (QWidget* canvas : m_canvases) {
            const QSizeF page = canvas->property(PageTwips).toSizeF();
            sizeCanvas(canvas, page.width(), page.height());
        }
        if (QWidget* shown = Document(std::max(1, m_aktSeite)))
            SizeScrolls(DocumentContainer, shown);
        HScroll1->setValue(HScroll1->minimum() + int(std::lround(h * (HScroll1->maximum() - HScroll1->minimum()))));
        VScroll1->setValue(VScroll1->minimum() + int(std::lround(v * (VScroll1->maximum() - VScroll1->minimum()))));
        m_zoomButton->setText(QString::number(std::lround(m_zoom * 100)) + QStringLiteral(" %"));
    });
}

bool vorschau::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QMainWindow::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
        // One step a notch; a touchpad's small deltas add up to a notch.
        m_wheelZoom += wheel->angleDelta().y();
        while (std::abs(m_wheelZoom) >= 120) {
            zoomStep(m_wheelZoom > 0 ? +1 : -1);
            m_wheelZoom -= m_wheelZoom > 0 ? 120 : -120;
        }
        return true;
    }
    // The wheel scrolls the page: up and down, or sideways with Shift or a
    // sideways wheel; a notch moves as many small steps as the desktop's lines.
    const bool sideways = (wheel->modifiers() & Qt::ShiftModifier) || wheel->angleDelta().x() != 0;
    const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    RangeScrollBar* bar = sideways ? HScroll1 : VScroll1;
    bar->setValue(bar->value()
                  - int(std::lround(delta / 120.0 * QApplication::wheelScrollLines() * bar->singleStep())));
    return true;
}

} // namespace reports
