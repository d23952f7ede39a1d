#pragma once
// Public interface of the report-preview control library varoreportv104.
// A host needs only this header and Qt (Widgets) on its include path.
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPicture>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include "varoreportproperties.h"
#include <exception>
#include <memory>

#if defined(VAROREPORT_BUILDING)
#  define VAROREPORT_EXPORT Q_DECL_EXPORT
#else
#  define VAROREPORT_EXPORT Q_DECL_IMPORT
#endif

// The control's enumerations, registered with Qt's meta-object system so
// designers and scripting bridges see their names. They are also declared at
// global scope (below), as hosts write them: AlignReportLeft, EZF100 ...
namespace VaroReport {
Q_NAMESPACE_EXPORT(VAROREPORT_EXPORT)

// Horizontal alignment of PrintText.
enum EAlign : int {
    AlignReportLeft = 0,
    AlignReportRight = 1,
    AlignReportCenter = 2,
};
Q_ENUM_NS(EAlign)

// Line pitch of PrintTextJustify: JustifySingle 0.4 cm, JustifyDouble 0.3 cm.
enum EJustify : int {
    JustifySingle = 0,
    JustifyDouble = 1,
};
Q_ENUM_NS(EJustify)

// Paper orientation; the control keeps any value a host sets, the preview
// draws only for these two.
enum EOrientation : int {
    OPortrait = 1,
    OLandscape = 2,
};
Q_ENUM_NS(EOrientation)

// The tool-row buttons; the value is the button's index (there is no 4).
enum EButtonsView : int {
    BTVRefresh = 0,
    BTVZoomMore = 1,
    BTVZoomMinus = 2,
    BTVPrint = 3,
    BTVFirst = 5,
    BTVPrevious = 6,
    BTVNext = 7,
    BTVLast = 8,
};
Q_ENUM_NS(EButtonsView)

// Zoom steps, the entries of the zoom list: 25 % ... 200 %.
enum EZoomFactor : int {
    EZF25 = 0,
    EZF50 = 1,
    EZF75 = 2,
    EZF100 = 3,
    EZF125 = 4,
    EZF150 = 5,
    EZF175 = 6,
    EZF200 = 7,
};
Q_ENUM_NS(EZoomFactor)

// Border of the control's window.
enum EBorderStyle : int {
    BSNone = 0,
    BSFixedSingle = 1,
};
Q_ENUM_NS(EBorderStyle)

} // namespace VaroReport

using VaroReport::EAlign;
using VaroReport::AlignReportLeft;
using VaroReport::AlignReportRight;
using VaroReport::AlignReportCenter;
using VaroReport::EJustify;
using VaroReport::JustifySingle;
using VaroReport::JustifyDouble;
using VaroReport::EOrientation;
using VaroReport::OPortrait;
using VaroReport::OLandscape;
using VaroReport::EButtonsView;
using VaroReport::BTVRefresh;
using VaroReport::BTVZoomMore;
using VaroReport::BTVZoomMinus;
using VaroReport::BTVPrint;
using VaroReport::BTVFirst;
using VaroReport::BTVPrevious;
using VaroReport::BTVNext;
using VaroReport::BTVLast;
using VaroReport::EZoomFactor;
using VaroReport::EZF25;
using VaroReport::EZF50;
using VaroReport::EZF75;
using VaroReport::EZF100;
using VaroReport::EZF125;
using VaroReport::EZF150;
using VaroReport::EZF175;
using VaroReport::EZF200;
using VaroReport::EBorderStyle;
using VaroReport::BSNone;
using VaroReport::BSFixedSingle;

// The report-preview control. A host composes a report page by page:
// Clear(); then per page PrintHeader(), any other Print... calls, PrintFooter().
// Positions and sizes are centimetres from the top-left corner of the paper.
// The control shows the pages at once (page 1 after every footer), pages and
// zooms through its tool row, keys and mouse, and prints through PrintIt or
// its Print button.
//
// Failures (file errors, error 9 for too many words, 481 for an empty
// picture, 6 for a value that overflows) are thrown as exceptions derived
// from std::exception; ErrorNumber() gives the platform's error number.
// The records of a page are in the spool file when its PrintFooter returns;
// the building calls before it gather theirs, written when the event loop
// next runs or the control reads the spool. A write that fails is thrown by
// the call that made it: that call's records never reach the spool, while
// those of calls that returned stay gathered for the next write, so the
// spool never holds half a record and never loses one. A write failing on
// the event loop is thrown by the next building call.
//
// Booleans: the C++ methods take bool. The overloads taking a QVariant are
// the path for hosts that call through Qt's meta-object system with loosely
// typed arguments (scripting bridges, QVariant lists): there an integer
// counts as true only when it is -1, a bool as itself, anything else as false.
class VAROREPORT_EXPORT varoreport : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int PaperWidth READ PaperWidth WRITE setPaperWidthValue)
    Q_PROPERTY(int PaperHeight READ PaperHeight WRITE setPaperHeightValue)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE setMarginTopValue)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE setMarginBottomValue)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE setMarginLeftValue)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE setMarginRightValue)
    Q_PROPERTY(VaroReport::EOrientation Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(QFont FontHeader READ FontHeader WRITE setFontHeader)
    Q_PROPERTY(QFont FontDetail READ FontDetail WRITE setFontDetail)
    Q_PROPERTY(QFont FontFooter READ FontFooter WRITE setFontFooter)
    Q_PROPERTY(qint32 ForeColorHeader READ ForeColorHeader WRITE setForeColorHeader)
    Q_PROPERTY(qint32 ForeColorDetail READ ForeColorDetail WRITE setForeColorDetail)
    Q_PROPERTY(qint32 ForeColorFooter READ ForeColorFooter WRITE setForeColorFooter)
    Q_PROPERTY(bool ReportPrinted READ ReportPrinted NOTIFY reportPrintedChanged STORED false)
    Q_PROPERTY(qint32 AreaWidth READ AreaWidth)
    Q_PROPERTY(qint32 AreaHeight READ AreaHeight)
    Q_PROPERTY(VaroReport::EZoomFactor ZoomFactor READ ZoomFactor WRITE setZoomFactor NOTIFY zoomFactorChanged)
    Q_PROPERTY(qint16 CurrentPage READ CurrentPage NOTIFY currentPageChanged STORED false)
    Q_PROPERTY(qint16 Pages READ Pages NOTIFY pagesChanged STORED false)
    Q_PROPERTY(VaroReport::EBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint32 hWnd READ hWnd DESIGNABLE false STORED false)

public:
    explicit varoreport(QWidget* parent = nullptr);
    ~varoreport() override;

    // --- report building ---------------------------------------------------
    Q_INVOKABLE void PrintHeader(const QString& LeftText = QString(),
                                 const QString& RightText = QString(), bool IncludeLine = false);
    Q_INVOKABLE void PrintHeader(const QString& LeftText, const QString& RightText,
                                 const QVariant& IncludeLine);
    Q_INVOKABLE void PrintFooter(const QString& LeftText = QString(),
                                 const QString& RightText = QString(), bool IncludeLine = false);
    Q_INVOKABLE void PrintFooter(const QString& LeftText, const QString& RightText,
                                 const QVariant& IncludeLine);
    Q_INVOKABLE void PrintText(float XColumn, float YLine, const QString& Text = QString(),
                               EAlign TextAlign = AlignReportLeft);
    Q_INVOKABLE void PrintTextJustify(float XColumn, float YLine, const QString& JustifyText,
                                      float TextWidth, EJustify TextJustifyType = JustifySingle);
    Q_INVOKABLE void PrintLineSimple(float x, float LineHeight = 1.0f);
    Q_INVOKABLE void PrintLine(float YLine, float LineHeight = 0.02f);
    Q_INVOKABLE void PrintBoxes(float x, float y, float X1, float Y1);
    Q_INVOKABLE void PrintBoxWithBackColor(float XColumn, float YLine, float X1Column,
                                           float Y1Line, qint32 BoxBackColor);
    Q_INVOKABLE void PrintBoxWithBackColorAndLine(float XColumn, float YLine, float X1Column,
                                                  float Y1Line, qint32 BackgroundColor,
                                                  qint32 LineStyle = 1);
    Q_INVOKABLE void PrintCheckBox(float XColumn, float YLine, const QString& LeftText,
                                   bool Value = false, float CheckHeight = 0.48f,
                                   float CheckWidth = 0.48f);
    Q_INVOKABLE void PrintCheckBox(float XColumn, float YLine, const QString& LeftText,
                                   const QVariant& Value, float CheckHeight = 0.48f,
                                   float CheckWidth = 0.48f);
    Q_INVOKABLE void PrintOptionBox(float XColumn, float YLine, const QString& LeftText,
                                    bool Value = false, float OptionHeight = 0.48f,
                                    float OptionWidth = 0.48f);
    Q_INVOKABLE void PrintOptionBox(float XColumn, float YLine, const QString& LeftText,
                                    const QVariant& Value, float OptionHeight = 0.48f,
                                    float OptionWidth = 0.48f);
    // Bitmaps are copied as BMP, icons as ICO, pictures in Qt's picture format.
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QImage& PicImage, float X1,
                                float Y1);
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QPixmap& PicImage, float X1,
                                float Y1);
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QIcon& PicImage, float X1,
                                float Y1);
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QPicture& PicImage, float X1,
                                float Y1);
    // Deletes the spool and the picture copies and blanks the preview.
    Q_INVOKABLE void Clear();

    // --- measuring ---------------------------------------------------------
    qint32 AreaWidth() const;
    qint32 AreaHeight() const;
    // Width and height of a text with the preview surface's current font, in twips of the page.
    Q_INVOKABLE qint32 GetTextWidth(const QString& myString) const;
    Q_INVOKABLE qint32 GetTextHeight(const QString& myString) const;

    // --- report state ------------------------------------------------------
    // Paper size and margins in whole centimetres.
    qint16 PaperWidth() const;
    void setPaperWidth(qint16 cm);
    qint16 PaperHeight() const;
    void setPaperHeight(qint16 cm);
    qint16 MarginTop() const;
    void setMarginTop(qint16 cm);
    qint16 MarginBottom() const;
    void setMarginBottom(qint16 cm);
    qint16 MarginLeft() const;
    void setMarginLeft(qint16 cm);
    qint16 MarginRight() const;
    void setMarginRight(qint16 cm);
    EOrientation Orientation() const;
    void setOrientation(EOrientation orientation);

    QFont FontHeader() const;
    void setFontHeader(const QFont& font);
    QFont FontDetail() const;
    void setFontDetail(const QFont& font);
    QFont FontFooter() const;
    void setFontFooter(const QFont& font);
    // Colours as 0x00BBGGRR numbers (red in the low byte).
    qint32 ForeColorHeader() const;
    void setForeColorHeader(qint32 color);
    qint32 ForeColorDetail() const;
    void setForeColorDetail(qint32 color);
    qint32 ForeColorFooter() const;
    void setForeColorFooter(qint32 color);

    bool ReportPrinted() const;
    // The private per-user folder that holds "page$.tmp" and the picture
    // copies, ending in "/". Throws when the folder is unsafe or cannot be made.
    QString SpoolFolder() const;
    // The page list as the page selector shows it ("1", "2", ...).
    QStringList pageList() const;

    // --- display -----------------------------------------------------------
    // Sizes the page for the zoom step and draws the selected page.
    Q_INVOKABLE void Refresh();
    // The zoom step; setting one outside EZF25 to EZF200 fails with 380.
    EZoomFactor ZoomFactor() const;
    void setZoomFactor(EZoomFactor zoom);
    // Visibility and tool tip of a tool-row button (an EButtonsView value);
    // index 4 or one outside 0 to 8 fails with 340.
    Q_INVOKABLE bool ButtonVisible(int ButtonIndex) const;
    Q_INVOKABLE void setButtonVisible(int ButtonIndex, bool visible);
    Q_INVOKABLE QString ButtonTooltipText(int ButtonIndex) const;
    Q_INVOKABLE void setButtonTooltipText(int ButtonIndex, const QString& text);
    // The page shown (0 when none) and the number of the last page of the list.
    qint16 CurrentPage() const;
    qint16 Pages() const;

    // --- printing ----------------------------------------------------------
    // Prints pages StartPage to FinishPage of the spool on the current printer:
    // the system's default printer, or the one last chosen in the Print dialog.
    // Fails with 53 without a spool, 91 when no printer is installed.
    Q_INVOKABLE void PrintIt(qint16 StartPage = 1, qint16 FinishPage = 1000);
    // Name and port (device URI) of the current printer; 91 when there is none.
    Q_INVOKABLE QString CurrentPrinterName() const;
    Q_INVOKABLE QString CurrentPrinterPort() const;

    // --- properties and their persistence ------------------------------------
    // The font objects behind FontHeader, FontDetail and FontFooter. They are
    // references: changing the object changes the font of every property that
    // refers to it (a new instance has one object for all three).
    varo::ReportFont FontHeaderObject() const;
    void setFontHeaderObject(const varo::ReportFont& font);
    varo::ReportFont FontDetailObject() const;
    void setFontDetailObject(const varo::ReportFont& font);
    varo::ReportFont FontFooterObject() const;
    void setFontFooterObject(const varo::ReportFont& font);
    // The control's own border; a value other than BSNone and BSFixedSingle fails with 380.
    EBorderStyle BorderStyle() const;
    void setBorderStyle(EBorderStyle style);
    // The control's native window handle.
    qint32 hWnd() const;
    // Life-cycle hooks a container calls: a new instance placed by a designer
    // takes the parent's font and text colour and the default page; a stored
    // instance is read from, or saved to, the container's property bag.
    // Reading a ZoomFactor outside EZF25 to EZF200 fails with 380.
    void InitProperties();
    void ReadProperties(varo::PropertyBag& bag);
    void WriteProperties(varo::PropertyBag& bag) const;
    // The about window, modal; returns when it closes.
    Q_INVOKABLE void AboutBox();

    // The platform error number of an exception the control threw, 0 for any other.
    static int ErrorNumber(const std::exception& error) noexcept;

signals:
    // Page moves by the tool-row buttons, raised only when the page changed.
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    // A zoom button changed the zoom step.
    void ZoomChanged();
    // Declared for hosts that connect to it; never raised.
    void Redraw(bool FinishOfRedraw);
    // Raised from the event loop's first turn after construction, so a host
    // that connects right after creating the control receives it.
    void LoadPreview();
    // Raised when the control ends, after its temporary files are deleted.
    void UnloadPreview();
    // Every spool line a print pass reads, numbered as in the file from 1.
    void Printing(qint32 CurrentLine);
    // The user drags the thumb of a scroll bar.
    void Scroll();
    // Esc while the control has the focus.
    void EscapePressed();
    // A failure inside the control's own event handling (buttons, keys,
    // mouse, lists, scroll bars, Print button): the control drew what it
    // could and reports it here instead of throwing into the event loop.
    void ErrorOccurred(int Number, const QString& Description);

    // Property change notifications. PropertyChanged reports every set of a
    // property by its name, so a designer can mark the form as modified.
    void PropertyChanged(const QString& PropertyName);
    void zoomFactorChanged(VaroReport::EZoomFactor zoom);
    void currentPageChanged(qint16 page);
    void pagesChanged(qint16 pages);
    void reportPrintedChanged(bool printed);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The property system's path for the 16-bit sizes: a value that does not
    // fit is refused with ErrorOccurred(6) instead of being cut.
    void setPaperWidthValue(int cm);
    void setPaperHeightValue(int cm);
    void setMarginTopValue(int cm);
    void setMarginBottomValue(int cm);
    void setMarginLeftValue(int cm);
    void setMarginRightValue(int cm);

    class Q_DECL_HIDDEN Private;
    std::unique_ptr<Private> d;
};
