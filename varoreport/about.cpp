/*
 * Builds the library's About dialog and the free helpers around it: the title, version and
 * description texts, a replaceable URL opener, and showAboutBox, which closes an earlier dialog
 * before opening a new one. FrmAbout places fixed-position children on a 440 x 300 white window: a
 * painted gradient banner, title and version labels, two MessageArea widgets and two link rows
 * with globe pictures. Each MessageArea records one printTag rendering into a QPicture and replays
 * it on every paint. The dialog filters its children's events. Hovering colours the link under the
 * mouse blue, a left release on a link or its globe opens the web or mail URL, and a press on a
 * message area, any key or a press on the dialog itself closes it with accept.
 */
#include "varoreportabout.h"

#include "printtag.h"
#include "scopeddialog.h"
#include "varoreport.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#ifndef VAROREPORT_VERSION_MAJOR
// Used only when the build does not define the version numbers itself.
#  define VAROREPORT_VERSION_MAJOR 1
#endif
#ifndef VAROREPORT_VERSION_REVISION
#  define VAROREPORT_VERSION_REVISION 4
#endif

namespace varo {

QString libraryTitle()
{
    return QStringLiteral("varoreportv104");
}

QString libraryVersionText()
{
    // The revision is padded to two digits, so major 1 and revision 4 give "Version: 1.04".
    return QStringLiteral("Version: %1.%2")
        .arg(VAROREPORT_VERSION_MAJOR)
        .arg(VAROREPORT_VERSION_REVISION, 2, 10, QLatin1Char('0'));
}

QString libraryDescription()
{
    return QStringLiteral("Report preview control: builds reports page by page, previews and prints them");
}

namespace {

UrlOpener& urlOpener()
{
    // A function-local static is created on first use, so setUrlOpener works even when it is
    // called during other static initialisation. It starts default-constructed, which makes
    // openUrl fall back to the desktop handler.
    static UrlOpener opener;
    return opener;
}

void openUrl(const QUrl& url)
{
    // A set opener receives every link click in place of QDesktopServices.
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url); // a link that does not open shows nothing special
}

const QColor LinkBlue(0, 0, 255); // colour value 16711680, red in the low byte

const char* const FirstParagraph =
    "This control builds a report page by page through simple method calls, "
    "keeps its pages in a <B>spool file</b> and shows them with <i>eight zoom steps</I>, "
    "page navigation and <u>printing</u>.";

QString secondParagraph()
{
    // Built on each call because %1 takes libraryTitle().
    return QStringLiteral("<b>\"%1\"</b> may be used in any host program on this machine. "
                          "Questions and suggestions are welcome by mail or on the web page below.")
        .arg(libraryTitle());
}

// A small globe beside each link.
QPixmap netPicture()
{
    QPixmap pixmap(16, 16);
    // The transparent fill lets the white dialog show around the circle. The outer ellipse is the
    // globe, the narrow one a meridian and the line the equator.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 160), 1));
    p.setBrush(QColor(170, 210, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return pixmap;
}

} // namespace

void setUrlOpener(UrlOpener opener)
{
    // An opener that tests false hands links back to QDesktopServices.
    urlOpener() = std::move(opener);
}

// `PicMessage`: keeps what PrintTag drew on it, like a picture that redraws itself.
class MessageArea : public QWidget {
public:
    explicit MessageArea(QWidget* parent) : QWidget(parent) {}
    void printTag(const QString& text)
    {
        // The picture is restarted, so a second call replaces the text rather than adding to it.
        // The text is laid out for the width the widget has now, and a later resize does not
        // re-wrap the recorded picture.
        m_picture = QPicture();
        QPainter painter(&m_picture);
        varo::printTag(painter, width(), font(), text);
        // Ending the painter completes the recording before update() schedules a replay or
        // picture() hands it out.
        painter.end();
        update();
    }
    const QPicture& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The recorded drawing is replayed at the widget's origin on every paint, so printTag's
        // work is done only once.
        painter.drawPicture(0, 0, m_picture);
    }
    // Moving over the text leaves the links' colours as they are.
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }

private:
    QPicture m_picture;
};

namespace {

// `picLogo`: gradient bands and the rotated word.
class Banner : public QWidget {
public:
    explicit Banner(QWidget* parent) : QWidget(parent)
    {
        // Bold, italic, 20-point Arial for the vertical word.
        QFont f(QStringLiteral("Arial"), 20, QFont::Bold, true);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int bands = 32;
        for (int i = 0; i < bands; ++i) {
            // Integer band edges make each band's bottom the next band's top, so the bands cover
            // the full height with no gaps. The shade falls from 255 at i = 0, giving colour (0,
            // 85, 255), to 255 - 4960 / 32 = 100 at i = 31, giving (0, 33, 100).
            const int top = height() * i / bands;
            const int bottom = height() * (i + 1) / bands;
            const int shade = 255 - i * 160 / bands;
            p.fillRect(0, top, width(), bottom - top, QColor(0, shade / 3, shade));
        }
        // Reading upwards from x = 0, 16 pixels above the bottom.
        p.setPen(Qt::white);
        p.setFont(font());
        p.translate(0, height() - 16);
        p.rotate(-90);
        // Drawing at y = ascent after the -90 degree turn places the glyph tops on x = 0, so the
        // word stays inside the banner's left edge.
        p.drawText(0, QFontMetrics(font()).ascent(), QStringLiteral("Varo98"));
    }
};

QLabel* linkLabel(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(tip);
    label->setCursor(Qt::PointingHandCursor);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    // Mouse tracking makes MouseMove reach the dialog's event filter without a button held, which
    // the hover colouring needs.
    label->setMouseTracking(true);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    // QLabel draws its text with WindowText, so only this label's palette changes colour.
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About ") + libraryTitle());
    // The size is fixed first because every child's geometry below is computed from width() and
    // height().
    setFixedSize(440, 300);
    // Tracking on the dialog itself lets mouseMoveEvent reset the link colours when the pointer
    // moves from a link onto the background.
    setMouseTracking(true);
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        setPalette(pal);
        setAutoFillBackground(true);
    }

    m_logo = new Banner(this);
    m_logo->setObjectName(QStringLiteral("picLogo"));
    m_logo->setGeometry(0, 0, 44, height());

    const int left = 60;
    // With left at 60 this gives 440 - 60 - 16 = 364 pixels for every text row.
    const int areaWidth = width() - left - 16;
    m_title = new QLabel(libraryTitle(), this);
    m_title->setObjectName(QStringLiteral("LTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setGeometry(left, 12, areaWidth, 26);
    m_title->setMouseTracking(true);

    m_version = new QLabel(libraryVersionText(), this);
    m_version->setObjectName(QStringLiteral("LVersion"));
    m_version->setGeometry(left, 40, areaWidth, 18);
    m_version->setMouseTracking(true);

    auto* shape1 = new QFrame(this);
    shape1->setFrameShape(QFrame::HLine);
    shape1->setGeometry(left, 62, areaWidth, 4);

    for (int i = 0; i < 2; ++i) {
        m_message[i] = new MessageArea(this);
        m_message[i]->setObjectName(QStringLiteral("PicMessage(%1)").arg(i));
        // The two areas sit at y 72 and 146 and are 68 pixels high, between the two horizontal
        // rules.
        m_message[i]->setGeometry(left, 72 + i * 74, areaWidth, 68);
    }

    auto* shape2 = new QFrame(this);
    shape2->setFrameShape(QFrame::HLine);
    shape2->setGeometry(left, 222, areaWidth, 4);

    m_netWeb = new QLabel(this);
    m_netWeb->setObjectName(QStringLiteral("imgNet(0)"));
    m_netWeb->setPixmap(netPicture());
    m_netWeb->setGeometry(left, 234, 16, 16);
    m_netWeb->setCursor(Qt::PointingHandCursor);
    m_url = linkLabel(this, "LURL", webUrl().toString(), QStringLiteral("Click here to visit my homepage..."));
    m_url->setGeometry(left + 22, 232, areaWidth - 22, 20);

    m_netMail = new QLabel(this);
    m_netMail->setObjectName(QStringLiteral("imgNet(1)"));
    m_netMail->setPixmap(netPicture());
    m_netMail->setGeometry(left, 260, 16, 16);
    m_netMail->setCursor(Qt::PointingHandCursor);
    m_email = linkLabel(this, "LEmail", mailUrl().path(), QStringLiteral("Click here to send a email message..."));
    m_email->setGeometry(left + 22, 258, areaWidth - 22, 20);

    // The filter covers the eight text, picture and message children. The two rule frames are left
    // unfiltered.
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_version),
                       static_cast<QWidget*>(m_url), static_cast<QWidget*>(m_email),
                       static_cast<QWidget*>(m_netWeb), static_cast<QWidget*>(m_netMail),
                       static_cast<QWidget*>(m_message[0]), static_cast<QWidget*>(m_message[1])})
        w->installEventFilter(this);
    setLinkColours(false, false);

    // The paragraphs are printed after the areas have their geometry, so printTag lays them out at
    // the 364-pixel width.
    PrintTag(QString::fromLatin1(FirstParagraph), 0);
    PrintTag(secondParagraph(), 1);
    Draw();
}

FrmAbout::~FrmAbout() = default;

void FrmAbout::PrintTag(const QString& text, int index)
{
    // Indexes other than 0 and 1 are ignored without an error.
    if (index < 0 || index > 1)
        return;
    m_message[index]->printTag(text);
}

void FrmAbout::Draw()
{
    m_logo->update();
}

QPicture FrmAbout::messagePicture(int index) const
{
    // An index outside 0 to 1 gives an empty picture.
    if (index < 0 || index > 1)
        return QPicture();
    return m_message[index]->picture();
}

QUrl FrmAbout::webUrl()
{
    return QUrl(QStringLiteral("https://varoreport.example.org/"));
}

QUrl FrmAbout::mailUrl()
{
    return QUrl(QStringLiteral("mailto:varoreport@example.org"));
}

void FrmAbout::setLinkColours(bool emailBlue, bool urlBlue)
{
    setTextColour(m_email, emailBlue ? LinkBlue : QColor(Qt::black));
    setTextColour(m_url, urlBlue ? LinkBlue : QColor(Qt::black));
}

bool FrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    // On Enter the link turns blue and the event still goes on to the label. A MouseMove on a link
    // is consumed after colouring it.
    case QEvent::Enter:
        if (watched == m_email) {
            setLinkColours(true, false);
            return event->type() == QEvent::MouseMove;
        }
        if (watched == m_url) {
            setLinkColours(false, true);
            return event->type() == QEvent::MouseMove;
        }
        break;
    case QEvent::MouseButtonPress:
        // Consuming the press stops it from reaching the dialog, whose own mouse press handler
        // would close it.
        if (watched == m_url || watched == m_netWeb || watched == m_email || watched == m_netMail)
            return true; // the link opens on release
        if (watched == m_message[0] || watched == m_message[1]) {
            accept();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button opens a link. Other releases fall through to QDialog.
        if (mouse->button() != Qt::LeftButton)
            break;
        if (watched == m_url || watched == m_netWeb) {
            openUrl(webUrl());
            return true;
        }
        if (watched == m_email || watched == m_netMail) {
            openUrl(mailUrl());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmAbout::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // Any key, Escape or Return alike, closes the dialog as accepted.
    accept();
}

void FrmAbout::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

void FrmAbout::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the background turns both links black, so a link stays blue only while the
    // pointer is on it.
    setLinkColours(false, false);
    QDialog::mouseMoveEvent(event);
}

void showAboutBox(QWidget* parent)
{
    // QPointer becomes null when the dialog is destroyed, so a stale pointer is never closed.
    static QPointer<FrmAbout> open;
    if (open)
        open->close(); // its own call returns and ends it
    ScopedDialog<FrmAbout> dialog(parent); // a parent deleted meanwhile takes it along
    // Recorded before exec so that a nested call made while this one runs can find the open dialog
    // and close it.
    open = dialog.get();
    dialog->exec();
}

} // namespace varo

void varoreport::AboutBox()
{
    // The control itself becomes the dialog's parent.
    varo::showAboutBox(this);
}
