/*
 * Builds the fixed-layout error dialog and a push button that wraps its caption. The constructor
 * creates five group boxes (comment, error rows, protocol buttons, call stack, continue buttons)
 * with child widgets at fixed coordinates scaled through px. It then names them for assistive
 * technology and calls ArrangeDialog, which stacks the frames, sets visibility and fixes the
 * window size. showFailure and FillCallStackList fill the contents, and showModal runs the modal
 * loop. Each continue button stores its index as the answer; the protocol buttons call printing or
 * saving on the FaultDesk singleton.
 */
#include "faultdeskdialog.h"

#include "accessiblename.h"
#include "faultdesk.h"
#include "units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace faultdesk {

using platform::units::px;

const QString FaultDeskDialog::FehlerCaption = QStringLiteral("Fehlerbeschreibung:");
const QString FaultDeskDialog::CallStackCaption = QStringLiteral("CallStack:");
const std::array<QString, 4> FaultDeskDialog::ErrTitles = {
    QStringLiteral("Fehler-Nr:"), QStringLiteral("Modul:"), QStringLiteral("Prozedur:"), QStringLiteral("Zeilen-Nr.:")};
const QString FaultDeskDialog::CommentText = QStringLiteral(
    "Es liegt ein Problem vor, mit dem Sie sich an den technischen Support der Muster GmbH\r\n"
    "wenden sollten. Bitte drucken Sie den Fehlerreport und faxen ihn an 040/12345, oder benutzen\r\n"
    "Sie die EMail-Funktion. Weitere Hinweise sowie Updates finden Sie im Internet (WWW).");

namespace {

// All layout numbers in this file share one unit and pass through px; the five frame heights add
// up to 5835, the window height ArrangeDialog sets.
constexpr int FrameWidth = 7215;
constexpr int CommentHeight = 975;
constexpr int FehlerHeight = 1575;
constexpr int ProtocolHeight = 735;
constexpr int CallStackHeight = 1695;
constexpr int ContinueHeight = 855;

// Every geometry goes through here, so the constants stay in one unit and the scaling happens in
// one place.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// Object names such as "lblError(2)", one per element of the control arrays.
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

} // namespace

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style paints only the button's frame and background, because the text is taken out of
    // the option. The caption is then drawn by hand with word wrap, so "Fortsetzen mit &nächsten
    // Befehl" can break onto a second line, and "&" still marks an underlined access key.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Drawing the text by hand bypasses the style's disabled colouring, so the pen follows the
    // enabled state here.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}

FaultDeskDialog::FaultDeskDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FaultDesk"));
    setWindowModality(Qt::ApplicationModal);
    setFont(QFont(QStringLiteral("Arial"), 8));

    framComment = new QGroupBox(this);
    framComment->setObjectName(QStringLiteral("framComment"));
    framComment->setAutoFillBackground(true);
    QPalette black = framComment->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    framComment->setPalette(black);
    lblComment = new QLabel(framComment);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    // Small enough that each of the three lines fits the frame's width.
    QFont bold = font();
    bold.setPointSizeF(7);
    bold.setBold(true);
    lblComment->setFont(bold);
    lblComment->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Inset 90 from the left and 60 from the top, leaving 7035 by 855 for the three lines.
    place(lblComment, 90, 60, FrameWidth - 180, CommentHeight - 120);

    framFehler = new QGroupBox(FehlerCaption, this);
    framFehler->setObjectName(QStringLiteral("framFehler"));
    Label1 = new QLabel(QStringLiteral(" ! "), framFehler);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big(QStringLiteral("Arial"), 36);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    place(Label1, 120, 300, 975, 1155);

    // Row 0 is taller and word-wraps because it holds the number together with its description.
    // The titles sit 15 below each value's top.
    const int rowTop[4] = {270, 735, 1005, 1275};
    const int rowHeight[4] = {420, 240, 240, 240};
    for (int i = 0; i < 4; ++i) {
        lblErrTitel[i] = new QLabel(ErrTitles[i], framFehler);
        lblErrTitel[i]->setObjectName(indexed("lblErrTitel", i));
        lblErrTitel[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(lblErrTitel[i], 1230, rowTop[i] + 15, 1050, 240);

        lblError[i] = new QLabel(framFehler);
        lblError[i]->setObjectName(indexed("lblError", i));
        lblError[i]->setAutoFillBackground(true);
        QPalette white = lblError[i]->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::black);
        lblError[i]->setPalette(white);
        lblError[i]->setFrameShape(QFrame::Box);
        lblError[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblError[i]->setWordWrap(i == 0);
        // The values can be selected and copied with the mouse but not edited.
        lblError[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Width 7215 - 2310 - 120 = 4785, leaving a 120 margin on the right to match the 120 left
        // margin of the "!" box.
        place(lblError[i], 2310, rowTop[i], FrameWidth - 2310 - 120, rowHeight[i]);
    }

    framProtocol = new QGroupBox(QStringLiteral("Fehlerprotokoll ..."), this);
    framProtocol->setObjectName(QStringLiteral("framProtocol"));
    const QString protocolCaptions[4] = {QStringLiteral("&Drucken"), QStringLiteral("&Speichern"),
                                         QStringLiteral("&EMail"), QStringLiteral("&WWW")};
    for (int i = 0; i < 4; ++i) {
        cmdProtocol[i] = new WrappingButton(protocolCaptions[i], framProtocol);
        cmdProtocol[i]->setObjectName(indexed("cmdProtocol", i));
        // With autoDefault off, pressing Enter does not press whichever of these buttons has
        // focus.
        cmdProtocol[i]->setAutoDefault(false);
        // Pitch 1755 with width 1635 puts the lefts at 120, 1875, 3630 and 5385, with 120 between
        // buttons.
        place(cmdProtocol[i], 120 + i * 1755, 270, 1635, 360);
        // i is captured by value, so each button reports its own index.
        connect(cmdProtocol[i], &QPushButton::clicked, this, [this, i] { cmdProtocol_Click(i); });
    }

    framCallStack = new QGroupBox(CallStackCaption, this);
    framCallStack->setObjectName(QStringLiteral("framCallStack"));
    lstCallStack = new QListWidget(framCallStack);
    lstCallStack->setObjectName(QStringLiteral("lstCallStack"));
    lstCallStack->setSelectionMode(QAbstractItemView::SingleSelection);
    place(lstCallStack, 120, 270, FrameWidth - 240, CallStackHeight - 360);

    framContinue = new QGroupBox(QStringLiteral("Weiterer Programmablauf..."), this);
    framContinue->setObjectName(QStringLiteral("framContinue"));
    const QString continueCaptions[4] = {QStringLiteral("Befehl wieder&holen"),
                                         QStringLiteral("Fortsetzen mit &nächsten Befehl"),
                                         QStringLiteral("&Prozedur verlassen"), QStringLiteral("Programm &beenden")};
    for (int i = 0; i < 4; ++i) {
        cmdContinue[i] = new WrappingButton(continueCaptions[i], framContinue);
        cmdContinue[i]->setObjectName(indexed("cmdContinue", i));
        cmdContinue[i]->setAutoDefault(false);
        // Same pitch as the protocol row but 495 high, room for a wrapped two-line caption.
        place(cmdContinue[i], 120 + i * 1755, 255, 1635, 495);
        connect(cmdContinue[i], &QPushButton::clicked, this, [this, i] { cmdContinue_Click(i); });
    }

    nameControls();
    // 255 sets bits 0 to 3, so all four answer buttons start visible.
    ArrangeDialog(255);
}

void FaultDeskDialog::showFailure(const Failure& failure, const QString& caption)
{
    // Row 0 reads "number (description)"; for example, number 9 with description "x" shows "9
    // (x)".
    showErrorValue(0, QString::number(failure.number) + QStringLiteral(" (") + failure.description + QLatin1Char(')'));
    showErrorValue(1, failure.module);
    showErrorValue(2, failure.procedure);
    showErrorValue(3, QString::number(failure.line));
    setWindowTitle(caption);
}

void FaultDeskDialog::showErrorValue(int row, const QString& value)
{
    // row must be 0 to 3, since std::array's operator[] does not check it. The trailing colon is
    // dropped, so "Modul:" becomes "Modul".
    QString caption = ErrTitles[size_t(row)];
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    platform::showValue(lblError[size_t(row)], caption, value);
}

void FaultDeskDialog::nameControls()
{
    // The comment frame has no title; the value labels are announced with
    // their captions, the list by what it lists.
    framComment->setAccessibleName(QStringLiteral("Hinweis"));
    Label1->setAccessibleName(QStringLiteral("Fehlersymbol"));
    for (int i = 0; i < 4; ++i) {
        lblErrTitel[size_t(i)]->setBuddy(lblError[size_t(i)]);
        // Each row starts empty, through the same path later values take.
        showErrorValue(i, {});
    }
    lstCallStack->setAccessibleName(QStringLiteral("Aufrufliste"));
    platform::nameGroupBoxes(this);
}

void FaultDeskDialog::FillCallStackList(const QStringList& trace)
{
    // Clearing first makes each call replace the whole list; an empty trace leaves it empty.
    lstCallStack->clear();
    lstCallStack->addItems(trace);
}

void FaultDeskDialog::ArrangeDialog(int16_t contBits)
{
    QGroupBox* frames[5] = {framComment, framFehler, framProtocol, framCallStack, framContinue};
    const int heights[5] = {CommentHeight, FehlerHeight, ProtocolHeight, CallStackHeight, ContinueHeight};
    int top = 0;
    for (int i = 0; i < 5; ++i) {
        place(frames[i], 0, top, FrameWidth, heights[i]);
        top += heights[i];
        if (i < 4)
            frames[i]->setVisible(true);
    }
    // Qt breaks lines at "\n"; the text keeps its CR LF elsewhere.
    QString comment = CommentText;
    lblComment->setText(comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cmdProtocol[0]->setVisible(true);
    cmdProtocol[1]->setVisible(true);
    cmdProtocol[2]->setVisible(false);
    cmdProtocol[3]->setVisible(false);
    // Bit i shows answer button i. For example, 5 (binary 0101) shows "Befehl wiederholen" and
    // "Prozedur verlassen" and hides the other two; bits above 3 are ignored.
    for (int i = 0; i < 4; ++i)
        cmdContinue[i]->setVisible((contBits >> i) & 1);

    setFixedSize(px(FrameWidth), px(top));
    // Centred on the whole primary screen; without a primary screen the position stays as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

int FaultDeskDialog::showModal()
{
    // Preset to 2, the value the Answer enum calls LeaveProcedure, so exec ending without an
    // answer button yields that.
    m_answer = 2;
    exec();
    // exec's result is not used, because for index 0 it equals QDialog::Rejected and could not be
    // told apart from a rejection.
    return m_answer;
}

void FaultDeskDialog::cmdContinue_Click(int index)
{
    m_answer = index;
    done(index);
}

void FaultDeskDialog::cmdProtocol_Click(int index)
{
    if (index == 0)
        FaultDesk::instance().printProtocol();
    else if (index == 1)
        FaultDesk::instance().saveProtocol();
    // "&EMail" and "&WWW" are never shown and have no action.
}

// Escape calls reject in a QDialog, so this empty body keeps the dialog open.
void FaultDeskDialog::reject()
{
    // Only the answer buttons leave the dialog.
}

void FaultDeskDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace faultdesk
