#include "vorschau.h"

#include "numbers.h"
#include "printerchoice.h"
#include "printing.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "units.h"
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

QPointer<vorschau> vorschau::s_open;

namespace {

const QString Module = QStringLiteral("vorschau");

std::function<QSize()> s_screenSize;
std::function<QDateTime()> s_clock;

// Designed sizes (twips) of controls the layout arithmetic uses.
constexpr int HScrollHeight = 255;
constexpr int VScrollWidth = 255;
constexpr int DesignedScreenWidth = 15360;
constexpr int DesignedCanvasLeft = 330;

const char* const TwipsSize = "twipsSize";

int toPixels(double twips)
{
    return int(std::lround(twips / platform::units::TwipsPerPixel));
}

QRect pixelRect(const QRect& twips)
{
    using platform::units::px;
    return QRect(px(twips.left()), px(twips.top()), px(std::max(0, twips.width())), px(std::max(0, twips.height())));
}

QFont systemBold(const QFont& base)
{
    QFont f = base;
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

// The toolbar's pictures: a printer, and a printer with a swap arrow.
QIcon printerIcon(bool swap)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 2.5, 9, 7));          // paper in
    p.setBrush(QColor(0x70, 0x70, 0x70));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));         // paper out
    if (swap) {
        p.setPen(QPen(QColor(0x00, 0x60, 0xc0), 2));
        p.drawLine(QPointF(15, 5), QPointF(22, 5));
        p.drawLine(QPointF(19, 2), QPointF(22, 5));
        p.drawLine(QPointF(19, 8), QPointF(22, 5));
    }
    return QIcon(pm);
}

// A canvas: one page of the report, painted from its display list in twips
// at 15 twips a pixel, only where the paint event asks.
class PageCanvas : public QWidget {
public:
    PageCanvas(const RecordedReport& pages, int number, QWidget* parent)
        : QWidget(parent)
        , m_pages(pages)
        , m_number(number)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.fillRect(rect(), Qt::white);
        if (m_number > m_pages.pageCount())
            return;
        painter.scale(1.0 / platform::units::TwipsPerPixel, 1.0 / platform::units::TwipsPerPixel);
        m_pages.page(m_number).replay(painter);
    }

private:
    const RecordedReport& m_pages;
    int m_number;
};

} // namespace

// ---- Scroll bar and up-down control -------------------------------------------

RangeScrollBar::RangeScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    connect(this, &QScrollBar::valueChanged, this, [this](int v) { emit mappedValueChanged(toMapped(v)); });
}

void RangeScrollBar::setMappedRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    setRange(0, std::abs(maximum - minimum));
}

void RangeScrollBar::setMappedValue(int value)
{
    setValue(toBar(value));
}

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    m_up->setAccessibleName(QStringLiteral("Eine Kopie mehr"));
    m_down->setAccessibleName(QStringLiteral("Eine Kopie weniger"));
    connect(m_up, &QToolButton::clicked, this, &UpDownControl::upClicked);
    connect(m_down, &QToolButton::clicked, this, &UpDownControl::downClicked);
}

void UpDownControl::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

// ---- Pure arithmetic ------------------------------------------------------------

std::pair<ScrollSetting, ScrollSetting> scrollSettings(const QRect& viewport, const QSize& canvas, int vScrollWidth)
{
    ScrollSetting h;
    h.left = viewport.left();
    h.top = viewport.top() + viewport.height();
    h.length = viewport.width();
    h.minimum = -10;
    h.maximum = platform::toInt16(double(canvas.width()) + 300 - viewport.width());
    h.smallStep = 500;
    h.largeStep = viewport.width();

    ScrollSetting v;
    v.left = viewport.left() + viewport.width() - vScrollWidth;
    v.top = viewport.top();
    v.length = viewport.height();
    v.minimum = -10;
    v.maximum = platform::toInt16(double(canvas.height()) + 50 - viewport.height());
    v.smallStep = 500;
    v.largeStep = viewport.height();
    return {h, v};
}

void GetPhysicalPageSize(const platform::printers::Metrics& Printer, int32_t& pLeft, int32_t& pTop,
                         int32_t& pWidth, int32_t& pHeight, int32_t& pRight, int32_t& pBottom, int16_t ScaleMode)
{
    faultdesk::Procedure p(Module, QStringLiteral("GetPhysicalPageSize"),
                           QStringLiteral("Public Sub GetPhysicalPageSize(Printer As Printer, pLeft As Long, pTop As "
                                          "Long, Optional pWidth As Long, Optional pHeight As Long, Optional pRight As "
                                          "Long, Optional pBottom As Long, Optional ByVal ScaleMode As Integer = 6)"));
    p.param(QStringLiteral("ScaleMode"), ScaleMode)
        .param(QStringLiteral("pBottom"), pBottom)
        .param(QStringLiteral("pRight"), pRight)
        .param(QStringLiteral("pHeight"), pHeight)
        .param(QStringLiteral("pWidth"), pWidth)
        .param(QStringLiteral("pTop"), pTop)
        .param(QStringLiteral("pLeft"), pLeft)
        .param(QStringLiteral("Printer"), faultdesk::typeParam);

    double perInch = 0;
    // Device pixels into ScaleMode with the printer's resolution in that direction.
    auto convert = [&perInch](double pixels, int dpi) {
        if (dpi <= 0)
            platform::raiseError(platform::ErrPrinter, QStringLiteral("Der Drucker meldet keine Auflösung."));
        return perInch > 0 ? pixels / dpi * perInch : pixels;
    };
    p(50010, [&] {
        switch (ScaleMode) {
        case 1: perInch = 1440.0; break;
        case 2: perInch = 72.0; break;
        case 3: perInch = 0.0; break; // device pixels stay as they are
        case 5: perInch = 1.0; break;
        case 6: perInch = 25.4; break;
        case 7: perInch = 2.54; break;
        default: platform::raiseError(platform::ErrInvalidProperty);
        }
    });
    p(50020, [&] { pWidth = platform::toInt32(convert(Printer.physicalWidth, Printer.dpiX)); });
    p(50030, [&] { pHeight = platform::toInt32(convert(Printer.physicalHeight, Printer.dpiY)); });
    p(50040, [&] { pLeft = platform::toInt32(convert(Printer.offsetX, Printer.dpiX)); });
    p(50050, [&] { pTop = platform::toInt32(convert(Printer.offsetY, Printer.dpiY)); });
    p(50060, [&] { pRight = platform::toInt32(double(pWidth - pLeft) - convert(Printer.printableWidth, Printer.dpiX)); });
    p(50070, [&] {
        pBottom = platform::toInt32(double(pHeight - pTop) - convert(Printer.printableHeight, Printer.dpiY));
    });
}

// ---- The window's report host ---------------------------------------------------------

class vorschau::Host : public ReportHost {
public:
    explicit Host(vorschau& window) : w(window) {}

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
        w.ensureCanvas(1);
    }
    void beginPage(int number) override
    {
        w.m_pages.beginPage(number);
        w.ensureCanvas(number);
    }
    void setCaption(const QString& caption) override { w.setWindowTitle(caption); }
    void finishReport() override { w.finishReport(); }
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
    connectHandlers();
    s_open = this;
    // Maximized; the size also holds where no window manager maximizes.
    if (const QScreen* s = screen())
        resize(s->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    Form_Load();
}

vorschau::vorschau(QWidget* parent)
    : vorschau(store::ProgramState::instance(), parent)
{
}

vorschau::~vorschau() = default;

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
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize px = s ? s->geometry().size() : QSize(1024, 768);
    return QSize(int(platform::units::pixelsToTwips(px.width())), int(platform::units::pixelsToTwips(px.height())));
}

QWidget* vorschau::Document(int number) const
{
    if (number < 1 || number > int(m_canvases.size()))
        return nullptr;
    return m_canvases[size_t(number - 1)];
}

void vorschau::showPrinterName(const QString& name)
{
    Text4->setText(name);
}

void vorschau::createControls()
{
    using platform::units::px;
    setWindowTitle(QStringLiteral("Printing/Previewing with Objects"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    setCentralWidget(central);
    setMinimumSize(px(4000), px(3000));

    Toolbar1 = new QToolBar(central);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    m_exit = Toolbar1->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("zurück"));
    m_exit->setObjectName(QStringLiteral("exit"));
    m_exit->setToolTip(QStringLiteral("zurück"));
    Toolbar1->addSeparator();
    // "druck" has no tooltip; its name reaches screen readers through the button.
    m_druck = Toolbar1->addAction(printerIcon(false), QString());
    m_druck->setObjectName(QStringLiteral("druck"));
    Toolbar1->addSeparator();
    m_prs = Toolbar1->addAction(printerIcon(true), QStringLiteral("Drucker wechseln"));
    m_prs->setObjectName(QStringLiteral("prs"));
    m_prs->setToolTip(QStringLiteral("Drucker wechseln"));
    for (QAction* a : {m_exit, m_druck, m_prs}) {
        QWidget* button = Toolbar1->widgetForAction(a);
        button->setObjectName(a->objectName());
    }
    Toolbar1->widgetForAction(m_druck)->setAccessibleName(QStringLiteral("Drucken"));
    Toolbar1->widgetForAction(m_prs)->setAccessibleName(QStringLiteral("Drucker wechseln"));

    auto pageButton = [this](const char* name, const char* theme, QStyle::StandardPixmap fallback,
                             const char* accessible, int left) {
        auto* b = new QPushButton(Toolbar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(fallback)));
        b->setAccessibleName(QString::fromUtf8(accessible));
        b->setGeometry(px(left), px(210), px(500), px(270));
        return b;
    };
    Command3 = pageButton("Command3", "go-first", QStyle::SP_MediaSkipBackward, "Erste Seite", 3375);
    Command1 = pageButton("Command1", "go-previous", QStyle::SP_MediaSeekBackward, "Vorige Seite", 3870);
    Command2 = pageButton("Command2", "go-next", QStyle::SP_MediaSeekForward, "Nächste Seite", 5550);
    Command4 = pageButton("Command4", "go-last", QStyle::SP_MediaSkipForward, "Letzte Seite", 6060);

    const QFont bold = systemBold(font());
    auto textBox = [&](const char* name, int left, int top, int width, int height, bool flat) {
        auto* t = new QLineEdit(Toolbar1);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(px(left), px(top), px(width), px(height));
        t->setFont(bold);
        // The boxes only display; the program sets their texts.
        t->setReadOnly(true);
        if (flat) {
            t->setFrame(false);
            QPalette pal = t->palette();
            pal.setColor(QPalette::Base, pal.color(QPalette::Button));
            t->setPalette(pal);
        }
        return t;
    };
    Text1 = textBox("Text1", 4368, 166, 1200, 360, false);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setAccessibleName(QStringLiteral("Seite"));
    Text2 = textBox("Text2", 6855, 195, 900, 330, true);
    Text2->setText(QStringLiteral("Kopien:"));
    Text2->setFocusPolicy(Qt::NoFocus);
    Text2->setAccessibleName(QStringLiteral("Kopien:"));
    Text3 = textBox("Text3", 7695, 180, 660, 360, false);
    Text3->setAlignment(Qt::AlignCenter);
    Text3->setAccessibleName(QStringLiteral("Kopien"));
    UpDown1 = new UpDownControl(Toolbar1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(px(8370), px(90), px(195), px(435));
    Text4 = textBox("Text4", 8790, 165, 4800, 360, true);
    Text4->setAccessibleName(QStringLiteral("Drucker"));

    Frame1 = new QGroupBox(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    DocumentContainer = new QWidget(Frame1);
    DocumentContainer->setObjectName(QStringLiteral("DocumentContainer"));
    DocumentContainer->setAutoFillBackground(true);
    QPalette pal = DocumentContainer->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    DocumentContainer->setPalette(pal);
    HScroll1 = new RangeScrollBar(Qt::Horizontal, Frame1);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setAccessibleName(QStringLiteral("Seite waagerecht verschieben"));
    VScroll1 = new RangeScrollBar(Qt::Vertical, Frame1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setAccessibleName(QStringLiteral("Seite senkrecht verschieben"));
    VScroll1->raise();
    placeControls();
}

void vorschau::createMenus()
{
    m_ausgaben = menuBar()->addMenu(QStringLiteral("Ausgaben"));
    m_ausgaben->setObjectName(QStringLiteral("Ausgaben"));
    const QStringList items = {QStringLiteral("Preview"), QStringLiteral("Drucken"), QString(), QStringLiteral("E&xit")};
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* a = items[i].isEmpty() ? m_ausgaben->addSeparator() : m_ausgaben->addAction(items[i]);
        a->setObjectName(QStringLiteral("Ausgaben(%1)").arg(i));
        m_ausgabenItems << a;
    }
    m_drucker = menuBar()->addMenu(QStringLiteral("Drucker"));
    m_drucker->setObjectName(QStringLiteral("Drucker"));
    m_druckerEinrichten = m_drucker->addAction(QStringLiteral("Drucker einrichten"));
    m_druckerEinrichten->setObjectName(QStringLiteral("Drucker(1)"));
}

void vorschau::connectHandlers()
{
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(UpDown1, &UpDownControl::upClicked, this, [this] { UpDown1_UpClick(); });
    connect(UpDown1, &UpDownControl::downClicked, this, [this] { UpDown1_DownClick(); });
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) { Toolbar1_ButtonClick(a->objectName()); });
    for (qsizetype i = 0; i < m_ausgabenItems.size(); ++i)
        connect(m_ausgabenItems[i], &QAction::triggered, this, [this, i] { Ausgaben_Click(int(i)); });
    connect(m_druckerEinrichten, &QAction::triggered, this, [this] { Drucker_Click(1); });
    connect(HScroll1, &RangeScrollBar::mappedValueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &RangeScrollBar::mappedValueChanged, this, [this] { VScroll1_Change(); });
}

void vorschau::placeControls()
{
    using platform::units::px;
    Toolbar1->setGeometry(px(75), px(90), px(std::max(0, m_toolbarWidthTwips)), px(660));
    Frame1->setGeometry(pixelRect(m_frameTwips));
    DocumentContainer->setGeometry(pixelRect(m_viewportTwips));
}

void vorschau::ensureCanvas(int number)
{
    while (int(m_canvases.size()) < number) {
        const int n = int(m_canvases.size()) + 1;
        auto* canvas = new PageCanvas(m_pages, n, DocumentContainer);
        canvas->setObjectName(QStringLiteral("Document(%1)").arg(n));
        canvas->hide();
        canvas->move(toPixels(m_canvasTwips.x()), toPixels(m_canvasTwips.y()));
        m_canvases.push_back(canvas);
        sizeCanvas(canvas, platform::units::cmToTwips(m_state.seitenbreite_cm),
                   platform::units::cmToTwips(m_state.seitenhoehe_cm));
    }
}

void vorschau::sizeCanvas(QWidget* canvas, double widthTwips, double heightTwips)
{
    canvas->setProperty(TwipsSize, QSize(int(std::lround(widthTwips)), int(std::lround(heightTwips))));
    canvas->resize(toPixels(widthTwips), toPixels(heightTwips));
}

void vorschau::finishReport()
{
    // The page shown so far goes first, so the one on top is the one Text1 names.
    if (QWidget* shown = Document(m_aktSeite))
        shown->hide();
    m_pages.finishReport();
    m_aktSeite = 1;
    ensureCanvas(1);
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
    m_page = PhysicalPageSize{};
    // Without a usable printer the report is still shown, with no margins.
    if (const std::optional<platform::printers::Metrics> metrics = platform::printers::metrics(printer))
        GetPhysicalPageSize(*metrics, m_page.pLeft, m_page.pTop, m_page.pWidth, m_page.pHeight, m_page.pRight,
                            m_page.pBottom, 6);
    m_randLinks = m_page.pLeft / 10.0;
    m_randOben = m_page.pTop / 10.0;
    m_randRechts = m_page.pRight / 10.0;
    m_randUnten = m_page.pBottom / 10.0;
}

void vorschau::runGenerator()
{
    if (const Generator generator = generatorFor(m_selection.letzte_ausgabe)) {
        ScopedSelection selection(m_state, m_selection);
        generator(*m_host, m_state);
    }
}

void vorschau::Form_Load()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    QString printer;
    p(50010, [&] {
        for (QWidget* canvas : m_canvases)
            canvas->hide();
        m_pages.clear();
        m_aktSeite = 0;
    });
    p(50020, [&] { printer = store::selectCurrentPrinter(m_state); });
    p(50030, [&] {
        Text4->setText(printer);
        if (!printer.isEmpty())
            m_prs->setToolTip(printer);
    });
    p(50040, [&] { measurePrinter(printer); });
    p(50050, [&] { Text3->setText(platform::numberTextSingle(m_state.kopien)); });
    p(50060, [&] { ensureCanvas(1); });
    p(50070, [&] {
        const QSize screen = screenTwips();
        if (screen.width() != DesignedScreenWidth) {
            // Fitted to the screen; never below zero on a small one.
            m_frameTwips.setWidth(std::max(0, screen.width() - 2 * m_frameTwips.left()));
            m_frameTwips.setHeight(std::max(0, screen.height() - (2 * m_frameTwips.top() + 500)));
            m_viewportTwips.setWidth(std::max(0, m_frameTwips.width() - 2 * DesignedCanvasLeft));
            m_viewportTwips.setHeight(std::max(0, m_frameTwips.height() - (200 + HScrollHeight)));
        }
        placeControls();
    });
    p(50080, [&] {
        sizeCanvas(Document(1), platform::units::cmToTwips(m_state.seitenbreite_cm),
                   platform::units::cmToTwips(m_state.seitenhoehe_cm));
    });
    p(50090, [&] {
        m_toolbarWidthTwips = screenTwips().width();
        placeControls();
    });
    p(50100, [&] { SizeScrolls(DocumentContainer, Document(1)); });
    p(50110, [&] {
        m_druckmodus = false;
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
        HScroll1->setGeometry(px(h.left), px(h.top), px(std::max(0, h.length)), px(HScrollHeight));
        HScroll1->setMappedRange(h.minimum, h.maximum);
        HScroll1->setSingleStep(h.smallStep);
        HScroll1->setPageStep(std::max(0, h.largeStep));
        HScroll1->setMappedValue(h.minimum);
    });
    p(50030, [&] {
        using platform::units::px;
        const ScrollSetting& v = s.second;
        VScroll1->setGeometry(px(v.left), px(v.top), px(VScrollWidth), px(std::max(0, v.length)));
        VScroll1->setMappedRange(v.minimum, v.maximum);
        VScroll1->setSingleStep(v.smallStep);
        VScroll1->setPageStep(std::max(0, v.largeStep));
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
        m_canvasTwips.setX(-HScroll1->mappedValue());
        for (QWidget* canvas : m_canvases)
            canvas->move(toPixels(m_canvasTwips.x()), canvas->y());
    });
}

void vorschau::VScroll1_Change()
{
    faultdesk::Procedure p(Module, QStringLiteral("VScroll1_Change"), QStringLiteral("Private Sub VScroll1_Change()"));
    p(50010, [&] {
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
        switch (which) {
        case 3: m_aktSeite = 1; break;
        case 1: m_aktSeite = std::max(1, m_aktSeite - 1); break;
        case 2: m_aktSeite = std::min(seitenzahl, m_aktSeite + 1); break;
        default: m_aktSeite = seitenzahl; break;
        }
    });
    p(50030, [&] {
        QWidget* canvas = Document(m_aktSeite);
        if (!canvas)
            platform::raiseError(platform::ErrSubscript);
        canvas->show();
    });
    p(50040, [&] {
        Text1->setText(QStringLiteral("Seite ") + QString::number(m_aktSeite) + QLatin1Char('/')
                       + QString::number(seitenzahl));
    });
    p(50050, [&] { SizeScrolls(DocumentContainer, Document(m_aktSeite)); });
}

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
        if (key == QLatin1String("exit"))
            close();
        else if (key == QLatin1String("druck"))
            drucken();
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
        if (Index == 1)
            store::WindowRegistry::instance().show(QStringLiteral("Form22"));
    });
}

namespace {

// The hourglass while a report is printed or drawn, taken back at the end
// unless the error dialog has taken it back already.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer()
    {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

} // namespace

void vorschau::drucken()
{
    faultdesk::Procedure p(Module, QStringLiteral("drucken"), QStringLiteral("Private Sub drucken()"));
    std::optional<BusyPointer> busy;
    QString printer;
    p(50010, [&] { busy.emplace(); });
    p(50020, [&] { printer = store::selectCurrentPrinter(m_state); });
    // With no printer, or the chosen one gone, the user is told so (nothing else prints).
    p(50030, [&] { checkPrinter(printer); });
    p(50040, [&] { m_druckmodus = true; });
    const Generator generator = generatorFor(m_selection.letzte_ausgabe);
    const PrintOrder order{printer, documentName(m_selection.letzte_ausgabe)};
    bool failed = false;
    for (int copy = 1; copy <= int(m_state.kopien) && !failed && !p.left(); ++copy) {
        p(50050, [&] {
            ScopedSelection selection(m_state, m_selection);
            // A copy that met a failure is not sent; no further copy follows.
            failed = !printCopy(*m_host, generator, m_state, order);
        });
    }
    p(50060, [&] {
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
    p(50030, [&] { measurePrinter(store::selectCurrentPrinter(m_state)); });
    p(50040, [&] {
        m_druckmodus = false;
        runGenerator();
    });
    p(50050, [&] { busy.reset(); });
}

void vorschau::closeEvent(QCloseEvent* event)
{
    if (s_open == this)
        s_open = nullptr;
    event->accept();
}

} // namespace reports
