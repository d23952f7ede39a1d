/*
 * Builds the preview window's widgets, menus and signal connections, placing them from designed
 * twips sizes converted to pixels. createControls makes the toolbar with its four actions, the
 * page buttons, the read-only text boxes and the up-down control. It then makes the frame, which
 * holds a grey document container and two scroll bars, and ends with placeControls.
 * connectHandlers uses the controls and the menu actions, so it has to run after createControls
 * and createMenus. ensureCanvas adds page canvases on demand, and sizeCanvas stores each canvas's
 * unzoomed page size so later zoom changes rescale from it.
 */
#include "vorschau.h"

#include "programstate.h"
#include "units.h"
#include "vorschaudesign.h"

#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// The preview window's controls, menus and their places.
namespace reports {

using namespace vorschaudesign;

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
    // Toolbar1_ButtonClick picks its handler by the triggering action's object name, so the names
    // exit, druck, pdf and prs set here act as keys; renaming one cuts its button off from its
    // handler.
    m_exit = Toolbar1->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("zurück"));
    m_exit->setObjectName(QStringLiteral("exit"));
    m_exit->setToolTip(QStringLiteral("zurück"));
    Toolbar1->addSeparator();
    // "druck" has no tooltip; its name reaches screen readers through the button.
    m_druck = Toolbar1->addAction(printerIcon(false), QString());
    m_druck->setObjectName(QStringLiteral("druck"));
    // Saving as PDF stands beside printing.
    m_pdf = Toolbar1->addAction(QIcon::fromTheme(QStringLiteral("document-save-as"),
                                                 style()->standardIcon(QStyle::SP_DialogSaveButton)),
                                QStringLiteral("Als PDF speichern…"));
    m_pdf->setObjectName(QStringLiteral("pdf"));
    m_pdf->setToolTip(QStringLiteral("Als PDF speichern (Strg+S)"));
    Toolbar1->addSeparator();
    m_prs = Toolbar1->addAction(printerIcon(true), QStringLiteral("Drucker wechseln"));
    m_prs->setObjectName(QStringLiteral("prs"));
    m_prs->setToolTip(QStringLiteral("Drucker wechseln"));
    // widgetForAction gives the button the toolbar made for each action; copying the action's name
    // onto it lets the button be found under the same name.
    for (QAction* a : {m_exit, m_druck, m_pdf, m_prs}) {
        QWidget* button = Toolbar1->widgetForAction(a);
        button->setObjectName(a->objectName());
    }
    Toolbar1->widgetForAction(m_druck)->setAccessibleName(QStringLiteral("Drucken"));
    Toolbar1->widgetForAction(m_prs)->setAccessibleName(QStringLiteral("Drucker wechseln"));
    Toolbar1->widgetForAction(m_pdf)->setAccessibleName(QStringLiteral("Als PDF speichern…"));

    // The page buttons are plain children of the toolbar at fixed twips positions, not toolbar
    // actions, so their clicks reach the handlers through clicked and never through
    // actionTriggered.
    auto pageButton = [this](const char* name, const char* theme, QStyle::StandardPixmap fallback,
                             const char* accessible, int left) {
        auto* b = new QPushButton(Toolbar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(fallback)));
        b->setAccessibleName(QString::fromUtf8(accessible));
        b->setGeometry(px(left), px(210), px(500), px(270));
        return b;
    };
    // The left edges put the first and previous buttons before the page box Text1 (left 4368), and
    // the next and last buttons after it.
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
        // A flat box has no frame and takes the button colour as its background, so it reads as a
        // label on the toolbar; Text2 and Text4 are made this way.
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
    // Text2 only shows the caption for Text3, so keyboard focus skips it.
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
    // Without auto-fill the container would not paint its palette's Window colour, and the grey
    // around the page would not show.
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
    // placeControls reads m_toolbarWidthTwips, m_frameTwips and m_viewportTwips, so these must
    // hold their sizes before createControls runs.
    placeControls();
}

void vorschau::createMenus()
{
    m_ausgaben = menuBar()->addMenu(QStringLiteral("Ausgaben"));
    m_ausgaben->setObjectName(QStringLiteral("Ausgaben"));
    // An empty text becomes a separator. The list index is both the number in the object name and
    // the argument to Ausgaben_Click: Preview 0, Drucken 1, separator 2, E&xit 3. Inserting or
    // reordering entries shifts the numbers the handler receives.
    const QStringList items = {QStringLiteral("Preview"), QStringLiteral("Drucken"), QString(), QStringLiteral("E&xit")};
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* a = items[i].isEmpty() ? m_ausgaben->addSeparator() : m_ausgaben->addAction(items[i]);
        a->setObjectName(QStringLiteral("Ausgaben(%1)").arg(i));
        m_ausgabenItems << a;
    }
    // The PDF entries follow "Drucken"; the indexed entries keep their numbers.
    m_savePdf = new QAction(QStringLiteral("Als PDF speichern…"), m_ausgaben);
    m_savePdf->setObjectName(QStringLiteral("savePdf"));
    m_savePdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_sendPdf = new QAction(QStringLiteral("Per E-Mail senden…"), m_ausgaben);
    m_sendPdf->setObjectName(QStringLiteral("sendPdf"));
    // The entries go in front of index 2, the separator, so the two PDF entries follow Drucken
    // without joining m_ausgabenItems, and its indices stay unchanged.
    m_ausgaben->insertActions(m_ausgabenItems.value(2), {m_savePdf, m_sendPdf});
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
    // Every action added to Toolbar1 arrives here with its object name; the page buttons and text
    // boxes are plain widgets and do not.
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) { Toolbar1_ButtonClick(a->objectName()); });
    for (qsizetype i = 0; i < m_ausgabenItems.size(); ++i)
        connect(m_ausgabenItems[i], &QAction::triggered, this, [this, i] { Ausgaben_Click(int(i)); });
    connect(m_druckerEinrichten, &QAction::triggered, this, [this] { Drucker_Click(1); });
    connect(m_savePdf, &QAction::triggered, this, [this] { savePdfAs(); });
    connect(m_sendPdf, &QAction::triggered, this, [this] { sendPdf(); });
    connect(HScroll1, &RangeScrollBar::mappedValueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &RangeScrollBar::mappedValueChanged, this, [this] { VScroll1_Change(); });
}

void vorschau::placeControls()
{
    using platform::units::px;
    // The width is clamped at zero so a negative twips width never reaches setGeometry; pixelRect
    // clamps the frame and viewport sizes in the same way.
    Toolbar1->setGeometry(px(75), px(90), px(std::max(0, m_toolbarWidthTwips)), px(660));
    Frame1->setGeometry(pixelRect(m_frameTwips));
    DocumentContainer->setGeometry(pixelRect(m_viewportTwips));
}

void vorschau::ensureCanvas(int number)
{
    // Creates canvases up to the given count, numbered from 1 after those already present. A count
    // at or below the present size creates none, and none are removed. Example: with 2 canvases,
    // ensureCanvas(4) adds Document(3) and Document(4).
    while (int(m_canvases.size()) < number) {
        const int n = int(m_canvases.size()) + 1;
        auto* canvas = new PageCanvas(m_pages, n, DocumentContainer);
        canvas->setObjectName(QStringLiteral("Document(%1)").arg(n));
        canvas->hide();
        // The wheel over a page zooms or scrolls it (see eventFilter).
        canvas->installEventFilter(this);
        // Every canvas is moved to the same point, m_canvasTwips converted to pixels, so the
        // canvases lie on top of each other in the container.
        canvas->move(toPixels(m_canvasTwips.x()), toPixels(m_canvasTwips.y()));
        m_canvases.push_back(canvas);
        // A new canvas is sized from the page size in m_state; setZoom later resizes it from the
        // stored PageTwips instead.
        sizeCanvas(canvas, platform::units::cmToTwips(m_state.seitenbreite_cm),
                   platform::units::cmToTwips(m_state.seitenhoehe_cm));
    }
}

void vorschau::sizeCanvas(QWidget* canvas, double widthTwips, double heightTwips)
{
    // The unzoomed size is stored so each rescale starts from it and zoom factors never multiply
    // up. Example: a page 11906 twips wide at zoom 1.25 gives 14882.5, which is stored in
    // TwipsSize as 14883 after rounding.
    canvas->setProperty(PageTwips, QSizeF(widthTwips, heightTwips));
    // Shown at the zoom; the scroll bars work in the twips as shown.
    const double width = widthTwips * m_zoom;
    const double height = heightTwips * m_zoom;
    canvas->setProperty(TwipsSize, QSize(int(std::lround(width)), int(std::lround(height))));
    // The cast holds because every canvas passed in the shown calls comes from m_canvases, which
    // ensureCanvas fills only with PageCanvas objects.
    static_cast<PageCanvas*>(canvas)->setZoom(m_zoom);
    canvas->resize(toPixels(width), toPixels(height));
}

} // namespace reports
