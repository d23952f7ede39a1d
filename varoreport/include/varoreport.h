#pragma once
/// \file varoreport.h
/// The report-preview control varoreport and its enumerations. A host needs
/// only this header and Qt (Widgets, PrintSupport) on its include path.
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

/// \def VAROREPORT_EXPORT
/// Marks the classes and functions the library exports. A host defines
/// nothing: the headers import them.
#if defined(VAROREPORT_BUILDING)
#  define VAROREPORT_EXPORT Q_DECL_EXPORT
#else
#  define VAROREPORT_EXPORT Q_DECL_IMPORT
#endif

/// The control's enumerations, registered with Qt's meta-object system so
/// designers and scripting bridges see their names. They are also declared
/// at global scope, as hosts write them: `AlignReportLeft`, `EZF100` ...
namespace VaroReport {
Q_NAMESPACE_EXPORT(VAROREPORT_EXPORT)

/// Horizontal alignment of varoreport::PrintText().
enum EAlign : int {
    AlignReportLeft = 0,   ///< Left edge of the text at the given column.
    AlignReportRight = 1,  ///< Right edge at PaperWidth − MarginLeft; the column is not used.
    AlignReportCenter = 2, ///< Centred across the paper, shifted by MarginLeft; the column is not used.
};
Q_ENUM_NS(EAlign)

/// Line pitch of varoreport::PrintTextJustify(). The paragraph is always
/// wrapped and left-aligned; the type chooses only the distance of its lines.
enum EJustify : int {
    JustifySingle = 0, ///< Lines 0.4 cm apart.
    JustifyDouble = 1, ///< Lines 0.3 cm apart.
};
Q_ENUM_NS(EJustify)

/// Paper orientation (varoreport::Orientation). The control keeps any value
/// a host sets; the preview draws only for these two (both the same way, the
/// page is not turned), and printing treats every value but OPortrait as
/// landscape.
enum EOrientation : int {
    OPortrait = 1,  ///< Portrait, the default.
    OLandscape = 2, ///< Landscape.
};
Q_ENUM_NS(EOrientation)

/// The tool-row buttons, as indexes of varoreport::ButtonVisible() and
/// varoreport::ButtonTooltipText(). There is no button 4.
enum EButtonsView : int {
    BTVRefresh = 0,   ///< "Refresh": redraws the page shown.
    BTVZoomMore = 1,  ///< "More zoom": one zoom step in; varoreport::ZoomChanged().
    BTVZoomMinus = 2, ///< "Minus zoom": one zoom step out; varoreport::ZoomChanged().
    BTVPrint = 3,     ///< "Print": the print dialog (cPrinterDialog), then prints.
    BTVFirst = 5,     ///< "First page"; varoreport::FirstPage().
    BTVPrevious = 6,  ///< "Previous page"; varoreport::PreviousPage().
    BTVNext = 7,      ///< "Next page"; varoreport::NextPage().
    BTVLast = 8,      ///< "Last page"; varoreport::LastPage().
    /// "Save as PDF": a save dialog, then varoreport::ExportPDF() of all
    /// pages. Hidden for a new instance (varoreport::ButtonVisible(9) is false).
    BTVSavePdf = 9,
};
Q_ENUM_NS(EButtonsView)

/// Zoom steps, the entries of the zoom list (varoreport::ZoomFactor).
enum EZoomFactor : int {
    EZF25 = 0,  ///< 25 %.
    EZF50 = 1,  ///< 50 %.
    EZF75 = 2,  ///< 75 %.
    EZF100 = 3, ///< 100 %, the step the control starts with whenever it is shown.
    EZF125 = 4, ///< 125 %.
    EZF150 = 5, ///< 150 %.
    EZF175 = 6, ///< 175 %.
    EZF200 = 7, ///< 200 %.
};
Q_ENUM_NS(EZoomFactor)

/// Border of the control's window (varoreport::BorderStyle).
enum EBorderStyle : int {
    BSNone = 0,        ///< No border.
    BSFixedSingle = 1, ///< A single line, the default.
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
using VaroReport::BTVSavePdf;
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

/// The report-preview control.
///
/// A host composes a report page by page through building calls, and the
/// control shows and prints it:
///
/// 1. Clear() removes the previous report.
/// 2. For every page PrintHeader(), then any of PrintText(),
///    PrintTextJustify(), PrintLine(), PrintLineSimple(), PrintBoxes(),
///    PrintBoxWithBackColor(), PrintBoxWithBackColorAndLine(),
///    PrintCheckBox(), PrintOptionBox(), PrintImage(), then PrintFooter().
///    Only what lies between a header and its footer belongs to a page.
/// 3. The preview shows page 1 after every footer; the user pages and zooms
///    through the tool row, keys and mouse. PrintIt() prints, as does the
///    tool row's Print button.
///
/// Units: positions and sizes passed to building calls are centimetres
/// (`float`) from the top-left corner of the paper, y growing downwards (on
/// a printer, from the corner of its printable area: see ExportPDF()).
/// The spool and the measuring calls (GetTextWidth(), GetTextHeight()) use
/// twips, 567 to the centimetre. Paper size and margins are whole
/// centimetres. Colours are `0x00BBGGRR` numbers (red in the low byte).
///
/// The building calls take the paper, margins, fonts and colours in effect
/// when they are made; a later change affects only later calls.
///
/// Each building call turns into lines of a spool file ("page$.tmp") in a
/// private per-user folder (SpoolFolder()), with picture copies beside it.
/// All controls of one user share that spool, so build one report at a time.
///
/// Failures: the methods a host calls throw the platform's run-time error,
/// an exception derived from `std::exception`; ErrorNumber() gives its
/// number and `what()` its description (file errors, 9 for too many words,
/// 481 for an empty picture, 6 for a value that overflows, 380 for an invalid
/// property value, 340 for a button that does not exist, 53 and 91 when
/// printing without a spool or a printer). The records of a page are in the
/// spool file when its PrintFooter() returns; the building calls before it
/// gather theirs, written when the event loop next runs or the control reads
/// the spool. A write that fails is thrown by the call that made it: that
/// call's records never reach the spool, while those of calls that returned
/// stay gathered for the next write, so the spool never holds half a record
/// and never loses one. A write failing on the event loop is thrown by the
/// next building call. What the control does by itself (buttons, keys,
/// mouse, lists, scroll bars) never throws into the event loop: it reports
/// failures there through ErrorOccurred().
///
/// Booleans: the C++ methods take `bool`. The overloads taking a QVariant
/// are the path for hosts that call through Qt's meta-object system with
/// loosely typed arguments (scripting bridges, QVariant lists): there an
/// integer counts as true only when it is -1, a bool as itself, anything
/// else as false.
///
/// The example examples/varoreport-demo/main.cpp builds, shows and prints
/// a three-page report.
class VAROREPORT_EXPORT varoreport : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int PaperWidth READ PaperWidth WRITE setPaperWidthValue) ///< Paper width in whole centimetres (21 for a new control). Through the property system a value beyond 16 bits is refused with ErrorOccurred(6).
    Q_PROPERTY(int PaperHeight READ PaperHeight WRITE setPaperHeightValue) ///< Paper height in whole centimetres (29 for a new control).
    Q_PROPERTY(int MarginTop READ MarginTop WRITE setMarginTopValue) ///< Top margin in whole centimetres (1): the y of the header texts.
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE setMarginBottomValue) ///< Bottom margin in whole centimetres (1): the footer texts stand at PaperHeight − MarginBottom.
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE setMarginLeftValue) ///< Left margin in whole centimetres (1): the x of the left header and footer texts.
    Q_PROPERTY(int MarginRight READ MarginRight WRITE setMarginRightValue) ///< Right margin in whole centimetres (1): the right header and footer texts end at PaperWidth − MarginRight.
    Q_PROPERTY(VaroReport::EOrientation Orientation READ Orientation WRITE setOrientation) ///< Paper orientation, EOrientation (OPortrait for a new control).
    Q_PROPERTY(QFont FontHeader READ FontHeader WRITE setFontHeader) ///< Font of the header texts written by PrintHeader().
    Q_PROPERTY(QFont FontDetail READ FontDetail WRITE setFontDetail) ///< Font of everything between header and footer (PrintText(), PrintTextJustify(), captions of check and option boxes).
    Q_PROPERTY(QFont FontFooter READ FontFooter WRITE setFontFooter) ///< Font of the footer texts written by PrintFooter().
    Q_PROPERTY(qint32 ForeColorHeader READ ForeColorHeader WRITE setForeColorHeader) ///< Text colour of the header, 0x00BBGGRR.
    Q_PROPERTY(qint32 ForeColorDetail READ ForeColorDetail WRITE setForeColorDetail) ///< Text colour between header and footer, 0x00BBGGRR.
    Q_PROPERTY(qint32 ForeColorFooter READ ForeColorFooter WRITE setForeColorFooter) ///< Text colour of the footer, 0x00BBGGRR.
    Q_PROPERTY(bool ReportPrinted READ ReportPrinted NOTIFY reportPrintedChanged STORED false) ///< Whether a print pass ended since the last Clear(); read-only.
    Q_PROPERTY(qint32 AreaWidth READ AreaWidth) ///< PaperWidth − MarginRight, whole centimetres; read-only.
    Q_PROPERTY(qint32 AreaHeight READ AreaHeight) ///< PaperHeight − (MarginTop + MarginBottom), whole centimetres; read-only.
    Q_PROPERTY(VaroReport::EZoomFactor ZoomFactor READ ZoomFactor WRITE setZoomFactor NOTIFY zoomFactorChanged) ///< The zoom step of the preview, EZoomFactor.
    Q_PROPERTY(qint16 CurrentPage READ CurrentPage NOTIFY currentPageChanged STORED false) ///< The page the preview shows, 0 when none; read-only.
    Q_PROPERTY(qint16 Pages READ Pages NOTIFY pagesChanged STORED false) ///< The number of the last page of the page list, 0 when empty; read-only.
    Q_PROPERTY(VaroReport::EBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle) ///< Border of the control, EBorderStyle (BSFixedSingle for a new control).
    Q_PROPERTY(bool ThumbnailsVisible READ ThumbnailsVisible WRITE setThumbnailsVisible) ///< A strip of small pages beside the page (false for a new control).
    Q_PROPERTY(qint32 hWnd READ hWnd DESIGNABLE false STORED false) ///< The control's native window id; read-only, not stored.

public:
    /// A control with the default page (21 × 29 cm, margins 1 cm, portrait),
    /// the application's font for all three fonts (one shared ReportFont)
    /// and zoom 100 %. The spool is not touched. LoadPreview() follows on the
    /// event loop's first turn.
    explicit varoreport(QWidget* parent = nullptr);
    /// Deletes the spool and the picture copies, then emits UnloadPreview()
    /// if LoadPreview() was emitted.
    ~varoreport() override;

    /// \name Report building
    /// Each call appends its records to the spool. Positions in centimetres
    /// from the top-left corner of the paper. A call throws the platform's
    /// file error when the spool cannot be written (see the class notes).
    ///@{

    /// Begins a page and writes its header: \p LeftText at (MarginLeft,
    /// MarginTop) and \p RightText ending at PaperWidth − MarginRight, both
    /// in FontHeader and ForeColorHeader; with \p IncludeLine a rule from
    /// MarginRight to PaperWidth − MarginLeft just below MarginTop. Call it
    /// first on every page.
    Q_INVOKABLE void PrintHeader(const QString& LeftText = QString(),
                                 const QString& RightText = QString(), bool IncludeLine = false);
    /// PrintHeader() for hosts calling through the meta-object system:
    /// \p IncludeLine counts as true only as `true` or the integer -1.
    Q_INVOKABLE void PrintHeader(const QString& LeftText, const QString& RightText,
                                 const QVariant& IncludeLine);
    /// Writes the footer and ends the page: \p LeftText at (MarginLeft,
    /// PaperHeight − MarginBottom) and \p RightText ending at PaperWidth −
    /// MarginRight, in FontFooter and ForeColorFooter; with \p IncludeLine
    /// a rule along the top of the footer text. Then rebuilds the page list
    /// and shows page 1. When it returns, the page is in the spool file.
    Q_INVOKABLE void PrintFooter(const QString& LeftText = QString(),
                                 const QString& RightText = QString(), bool IncludeLine = false);
    /// PrintFooter() for hosts calling through the meta-object system:
    /// \p IncludeLine counts as true only as `true` or the integer -1.
    Q_INVOKABLE void PrintFooter(const QString& LeftText, const QString& RightText,
                                 const QVariant& IncludeLine);
    /// One line of text in FontDetail and ForeColorDetail, its top at
    /// \p YLine. AlignReportLeft puts its left edge at \p XColumn;
    /// AlignReportRight its right edge at PaperWidth − MarginLeft;
    /// AlignReportCenter centres it on the paper, shifted by MarginLeft
    /// (whole centimetres). Any other alignment writes nothing. The text must
    /// be one line (no CR or LF); characters outside Windows-1252 become "?".
    Q_INVOKABLE void PrintText(float XColumn, float YLine, const QString& Text = QString(),
                               EAlign TextAlign = AlignReportLeft);
    /// A paragraph in FontDetail and ForeColorDetail, wrapped at
    /// \p TextWidth centimetres and left-aligned, its first line at
    /// (\p XColumn, \p YLine), the next ones 0.4 cm (JustifySingle) or
    /// 0.3 cm (JustifyDouble) lower; any other type writes nothing. Words
    /// are split at every space, so two spaces make an empty word; a word
    /// wider than the width stands alone on its line. Widths are measured on
    /// the preview surface at the zoom step in effect, so the wrap points may
    /// differ between zoom steps. More than 501 words throw error 9 and write
    /// nothing.
    Q_INVOKABLE void PrintTextJustify(float XColumn, float YLine, const QString& JustifyText,
                                      float TextWidth, EJustify TextJustifyType = JustifySingle);
    /// A horizontal rule from MarginRight to PaperWidth − MarginLeft with its
    /// top at \p x (a vertical position, in centimetres), drawn as boxes
    /// 0.03 cm, 0.06 cm ... high: one box for \p LineHeight below 1, one
    /// more for each whole unit. A negative \p LineHeight writes nothing.
    Q_INVOKABLE void PrintLineSimple(float x, float LineHeight = 1.0f);
    /// The same as PrintLineSimple(\p YLine, \p LineHeight); with the
    /// default a single rule 0.03 cm thick.
    Q_INVOKABLE void PrintLine(float YLine, float LineHeight = 0.02f);
    /// The outline of the box with corners (\p x, \p y) and (\p X1, \p Y1),
    /// in the current text colour, not filled.
    Q_INVOKABLE void PrintBoxes(float x, float y, float X1, float Y1);
    /// A box with corners (\p XColumn, \p YLine) and (\p X1Column,
    /// \p Y1Line) filled solid with \p BoxBackColor (0x00BBGGRR).
    Q_INVOKABLE void PrintBoxWithBackColor(float XColumn, float YLine, float X1Column,
                                           float Y1Line, qint32 BoxBackColor);
    /// An outlined box filled with a pattern of lines in \p BackgroundColor
    /// (0x00BBGGRR). \p LineStyle: 0 solid, 1 no fill, 2 horizontal lines,
    /// 3 vertical lines, 4 upward diagonals, 5 downward diagonals, 6 cross,
    /// 7 diagonal cross.
    Q_INVOKABLE void PrintBoxWithBackColorAndLine(float XColumn, float YLine, float X1Column,
                                                  float Y1Line, qint32 BackgroundColor,
                                                  qint32 LineStyle = 1);
    /// A check box, ticked when \p Value is true, \p CheckHeight wide and
    /// \p CheckWidth high (centimetres; the names are swapped for the
    /// sake of old hosts) at (\p XColumn, \p YLine), and the caption
    /// \p LeftText right of it in FontDetail. Writes a picture copy like
    /// PrintImage().
    Q_INVOKABLE void PrintCheckBox(float XColumn, float YLine, const QString& LeftText,
                                   bool Value = false, float CheckHeight = 0.48f,
                                   float CheckWidth = 0.48f);
    /// PrintCheckBox() for hosts calling through the meta-object system:
    /// \p Value counts as true only as `true` or the integer -1.
    Q_INVOKABLE void PrintCheckBox(float XColumn, float YLine, const QString& LeftText,
                                   const QVariant& Value, float CheckHeight = 0.48f,
                                   float CheckWidth = 0.48f);
    /// An option box (a circle, dotted when \p Value is true) with its
    /// caption, laid out as PrintCheckBox().
    Q_INVOKABLE void PrintOptionBox(float XColumn, float YLine, const QString& LeftText,
                                    bool Value = false, float OptionHeight = 0.48f,
                                    float OptionWidth = 0.48f);
    /// PrintOptionBox() for hosts calling through the meta-object system:
    /// \p Value counts as true only as `true` or the integer -1.
    Q_INVOKABLE void PrintOptionBox(float XColumn, float YLine, const QString& LeftText,
                                    const QVariant& Value, float OptionHeight = 0.48f,
                                    float OptionWidth = 0.48f);
    /// A picture stretched into the box at (\p XColumn, \p YLine), \p X1
    /// wide and \p Y1 high (centimetres). The picture is copied into the
    /// spool folder at once (a bitmap as BMP), so the host may change or
    /// drop it afterwards. An empty picture throws 481; a copy that cannot be
    /// saved throws the file error.
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QImage& PicImage, float X1,
                                float Y1);
    /// PrintImage() with a pixmap, copied as BMP.
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QPixmap& PicImage, float X1,
                                float Y1);
    /// PrintImage() with an icon, copied as ICO.
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QIcon& PicImage, float X1,
                                float Y1);
    /// PrintImage() with a recorded picture, copied in Qt's picture format.
    Q_INVOKABLE void PrintImage(float XColumn, float YLine, const QPicture& PicImage, float X1,
                                float Y1);
    /// Deletes the spool and the picture copies, blanks the preview and
    /// resets ReportPrinted. The page list keeps the previous report's pages
    /// until the next PrintFooter(). Call it before building a new report.
    Q_INVOKABLE void Clear();
    ///@}

    /// \name Measuring
    ///@{

    /// PaperWidth − MarginRight in whole centimetres (halves to even); 0 when
    /// it does not fit 32 bits.
    qint32 AreaWidth() const;
    /// PaperHeight − (MarginTop + MarginBottom) in whole centimetres; 0 when
    /// it does not fit 32 bits.
    qint32 AreaHeight() const;
    /// Width of \p myString in twips of the page (567 to the centimetre),
    /// measured with the font the preview surface has at that moment: the
    /// last one a redraw or PrintTextJustify() set.
    Q_INVOKABLE qint32 GetTextWidth(const QString& myString) const;
    /// Height of \p myString in twips of the page, measured as GetTextWidth().
    Q_INVOKABLE qint32 GetTextHeight(const QString& myString) const;
    ///@}

    /// \name Report state
    /// Paper and margins are whole centimetres; a set does not redraw the
    /// preview and does not change what is already in the spool. Every set
    /// emits PropertyChanged().
    ///@{

    /// Paper width in whole centimetres.
    qint16 PaperWidth() const;
    /// Sets the paper width; 0 is drawn as 1 by the preview.
    void setPaperWidth(qint16 cm);
    /// Paper height in whole centimetres.
    qint16 PaperHeight() const;
    /// Sets the paper height; 0 is drawn as 1 by the preview.
    void setPaperHeight(qint16 cm);
    /// Top margin in whole centimetres.
    qint16 MarginTop() const;
    /// Sets the top margin.
    void setMarginTop(qint16 cm);
    /// Bottom margin in whole centimetres.
    qint16 MarginBottom() const;
    /// Sets the bottom margin.
    void setMarginBottom(qint16 cm);
    /// Left margin in whole centimetres.
    qint16 MarginLeft() const;
    /// Sets the left margin.
    void setMarginLeft(qint16 cm);
    /// Right margin in whole centimetres.
    qint16 MarginRight() const;
    /// Sets the right margin.
    void setMarginRight(qint16 cm);
    /// The paper orientation.
    EOrientation Orientation() const;
    /// Sets the orientation; any value is kept, but the preview draws only
    /// for OPortrait and OLandscape.
    void setOrientation(EOrientation orientation);

    /// The header font (a copy of FontHeaderObject()).
    QFont FontHeader() const;
    /// Gives the header a font object of its own with the attributes of
    /// \p font; properties that shared the previous object keep it.
    void setFontHeader(const QFont& font);
    /// The detail font (a copy of FontDetailObject()).
    QFont FontDetail() const;
    /// Gives the detail text a font object of its own with the attributes of \p font.
    void setFontDetail(const QFont& font);
    /// The footer font (a copy of FontFooterObject()).
    QFont FontFooter() const;
    /// Gives the footer a font object of its own with the attributes of \p font.
    void setFontFooter(const QFont& font);
    /// Header text colour, 0x00BBGGRR (red in the low byte).
    qint32 ForeColorHeader() const;
    /// Sets the header text colour, 0x00BBGGRR.
    void setForeColorHeader(qint32 color);
    /// Detail text colour, 0x00BBGGRR.
    qint32 ForeColorDetail() const;
    /// Sets the detail text colour, 0x00BBGGRR.
    void setForeColorDetail(qint32 color);
    /// Footer text colour, 0x00BBGGRR.
    qint32 ForeColorFooter() const;
    /// Sets the footer text colour, 0x00BBGGRR.
    void setForeColorFooter(qint32 color);

    /// True after a print pass ended (PrintIt() or the Print button), also
    /// one that printed no page; false at start and after Clear().
    bool ReportPrinted() const;
    /// The private per-user folder that holds "page$.tmp" and the picture
    /// copies, ending in "/": "varoreport" in `$XDG_RUNTIME_DIR`, else
    /// "varoreport-<uid>" in the temporary folder, mode 0700; on Windows
    /// "varoreport" in the user's temporary folder (`%TMP%`), for the user
    /// alone. Throws the file error when the folder is unsafe (another owner,
    /// a link) or cannot be made.
    QString SpoolFolder() const;
    /// The page list as the page selector shows it ("1", "2", ...).
    QStringList pageList() const;
    ///@}

    /// \name Display
    ///@{

    /// Sizes the page for the zoom step and redraws the page shown from the
    /// spool. Without a spool the page stays blank.
    Q_INVOKABLE void Refresh();
    /// The zoom step of the preview.
    EZoomFactor ZoomFactor() const;
    /// Selects a zoom step and redraws; a value outside EZF25 to EZF200
    /// throws 380. Raises no ZoomChanged() (that reports the buttons), but
    /// zoomFactorChanged(). Showing the control selects EZF100 again.
    void setZoomFactor(EZoomFactor zoom);
    /// Whether tool-row button \p ButtonIndex (an EButtonsView value) is
    /// visible; 4 or an index outside 0 to 9 throws 340. Button 9
    /// (BTVSavePdf) is hidden until a host shows it; its visibility is
    /// stored with the properties ("ButtonVisible9").
    Q_INVOKABLE bool ButtonVisible(int ButtonIndex) const;
    /// Shows or hides a tool-row button; 4 or an index outside 0 to 9 throws 340.
    Q_INVOKABLE void setButtonVisible(int ButtonIndex, bool visible);
    /// The tool tip of a tool-row button ("Refresh", "More zoom", "Minus
    /// zoom", "Print", "First page", "Previous page", "Next page", "Last
    /// page", "Save as PDF" by default); 4 or an index outside 0 to 9 throws 340.
    Q_INVOKABLE QString ButtonTooltipText(int ButtonIndex) const;
    /// Sets the tool tip of a tool-row button; 4 or an index outside 0 to 9 throws 340.
    Q_INVOKABLE void setButtonTooltipText(int ButtonIndex, const QString& text);
    /// Whether a strip of small pages stands beside the page (false by
    /// default; stored with the properties as "ThumbnailsVisible"). Only the
    /// small pages in view are painted; a click on one shows that page and
    /// raises the page event a button would (FirstPage() for page 1,
    /// LastPage() for the last, else NextPage() forwards, PreviousPage() back).
    bool ThumbnailsVisible() const;
    /// Shows or hides the strip of small pages.
    void setThumbnailsVisible(bool visible);
    /// The number of the page shown, 0 when the page selector shows none.
    qint16 CurrentPage() const;
    /// The number in the last entry of the page list, 0 when it is empty.
    qint16 Pages() const;
    ///@}

    /// \name Printing
    ///@{

    /// Prints pages \p StartPage to \p FinishPage of the spool, in spool
    /// order, each on a new sheet, as one job on the current printer: the
    /// system's default printer, or the one last chosen in the Print dialog.
    /// Positions are measured from the top-left corner of the printer's
    /// printable area (see ExportPDF() for how that differs from a PDF).
    /// The job ends after \p FinishPage or at the end of the spool; a range
    /// with no page still ends a job. Printing() reports every spool line
    /// read; ReportPrinted becomes true. Pending events run at the start and
    /// at each page: do not Clear() or print again from them (a second print
    /// throws 5). Throws 53 without a spool and 91 when no printer is
    /// installed, before anything reaches the printer.
    Q_INVOKABLE void PrintIt(qint16 StartPage = 1, qint16 FinishPage = 1000);
    /// Writes pages \p FromPage to \p ToPage of the spool (the range rules of
    /// PrintIt()) to the PDF file \p FileName: the pages PrintIt() puts on
    /// paper, drawn the same way, on sheets of PaperWidth × PaperHeight
    /// centimetres (the longer side across for a landscape Orientation), text
    /// as text with its fonts embedded, titled as a print job is (the
    /// window's title, else "Report").
    ///
    /// Positions in the PDF are measured from the sheet's top-left corner,
    /// as the preview shows them; PrintIt() measures from the top-left
    /// corner of the printer's printable area. So on paper everything lies
    /// further right by the printer's unprintable left margin and further
    /// down by its unprintable top margin (10 points each on a printer that
    /// writes PDF files through Qt, the values of its driver on a real
    /// printer); sizes and distances between items are the same.
    ///
    /// The file is written under a temporary name in its folder
    /// and renamed when complete, so a failure leaves no file and an older
    /// file of that name unchanged. An existing file keeps its permissions
    /// (a new one gets those the umask gives); a symbolic link stays and the
    /// file it names gets the PDF. Raises no Printing() and leaves
    /// ReportPrinted as it is. Throws 52 for an empty name, 53 without a
    /// spool, 5 when no page of the range draws anything, 380 for a paper of
    /// no size, and the file errors: 76 for a folder that does not exist, 70
    /// without permission or for a read-only file (no write permission for
    /// anyone), 61 when the disk is full, 75 for a folder as the name or any
    /// other failure.
    Q_INVOKABLE void ExportPDF(const QString& FileName, qint16 FromPage = 1, qint16 ToPage = 1000);
    /// The name of the system's default printer (not the printer a choice in
    /// the Print dialog made current for PrintIt()); throws 91 when no
    /// installed printer has that name.
    Q_INVOKABLE QString CurrentPrinterName() const;
    /// The port (device URI) of the system's default printer; throws 91 as
    /// CurrentPrinterName().
    Q_INVOKABLE QString CurrentPrinterPort() const;
    ///@}

    /// \name Properties and their persistence
    ///@{

    /// The font object behind FontHeader. Font objects are references:
    /// changing the object changes the font of every property that refers to
    /// it (a new control has one object for all three fonts).
    varo::ReportFont FontHeaderObject() const;
    /// Makes FontHeader refer to \p font (not a copy).
    void setFontHeaderObject(const varo::ReportFont& font);
    /// The font object behind FontDetail.
    varo::ReportFont FontDetailObject() const;
    /// Makes FontDetail refer to \p font (not a copy).
    void setFontDetailObject(const varo::ReportFont& font);
    /// The font object behind FontFooter.
    varo::ReportFont FontFooterObject() const;
    /// Makes FontFooter refer to \p font (not a copy).
    void setFontFooterObject(const varo::ReportFont& font);
    /// The control's own border.
    EBorderStyle BorderStyle() const;
    /// Sets the border; a value other than BSNone and BSFixedSingle throws 380.
    void setBorderStyle(EBorderStyle style);
    /// The control's native window id, as a 32-bit number.
    qint32 hWnd() const;
    /// For a new control placed by a designer: the three fonts become one
    /// object with the parent's font, the three colours the parent's text
    /// colour, and paper, margins, orientation and border their defaults.
    void InitProperties();
    /// Reads the stored properties from \p bag, each with its default.
    /// A stored ZoomFactor outside EZF25 to EZF200 throws 380; showing the
    /// control selects 100 % again anyway.
    void ReadProperties(varo::PropertyBag& bag);
    /// Writes the stored properties (fonts, colours, orientation, margins,
    /// paper, border, zoom) into \p bag, each with its default.
    void WriteProperties(varo::PropertyBag& bag) const;
    /// Opens the about window modally (closing one that is open) and returns
    /// when it closes.
    Q_INVOKABLE void AboutBox();
    ///@}

    /// The platform error number of an exception the control threw, 0 for
    /// any other exception.
    static int ErrorNumber(const std::exception& error) noexcept;

signals:
    /// The tool-row button BTVFirst moved to page 1 (not when page 1 was
    /// shown), or a click on the small page 1 of the thumbnail strip.
    void FirstPage();
    /// The tool-row button BTVPrevious moved one page back; also the mouse
    /// wheel turned once more at a page's top (showing the previous page's
    /// end), and a click on an earlier small page.
    void PreviousPage();
    /// The tool-row button BTVNext moved one page on; also the mouse wheel
    /// turned once more at a page's end (showing the next page's top), and a
    /// click on a later small page.
    void NextPage();
    /// The tool-row button BTVLast moved to the last page, or a click on the
    /// last small page.
    void LastPage();
    /// A zoom button (BTVZoomMore, BTVZoomMinus) changed the zoom step, or
    /// Ctrl + mouse wheel did (one step per notch, as the buttons).
    void ZoomChanged();
    /// Declared for hosts that connect to it; never raised.
    void Redraw(bool FinishOfRedraw);
    /// Raised on the event loop's first turn after construction, so a host
    /// that connects right after creating the control receives it.
    void LoadPreview();
    /// Raised when the control ends, after its temporary files are deleted;
    /// never without LoadPreview() before it (a control that ends before the
    /// event loop ran raises neither).
    void UnloadPreview();
    /// Every spool line a print pass reads, with its line number in the file
    /// from 1.
    void Printing(qint32 CurrentLine);
    /// The user drags the thumb of a scroll bar.
    void Scroll();
    /// Esc was pressed while the control had the focus.
    void EscapePressed();
    /// A failure inside the control's own event handling (buttons, keys,
    /// mouse, lists, scroll bars, Print button): the control drew what it
    /// could and reports the platform error \p Number and its
    /// \p Description here instead of throwing into the event loop.
    void ErrorOccurred(int Number, const QString& Description);

    /// Any property was set, by its name, so a designer can mark the form
    /// as modified.
    void PropertyChanged(const QString& PropertyName);
    /// The zoom step changed, by any means.
    void zoomFactorChanged(VaroReport::EZoomFactor zoom);
    /// The page shown changed, by any means.
    void currentPageChanged(qint16 page);
    /// The number of pages in the page list changed.
    void pagesChanged(qint16 pages);
    /// ReportPrinted changed.
    void reportPrintedChanged(bool printed);

protected:
    /// Lays out the tool row, the page and the scroll bars.
    void resizeEvent(QResizeEvent* event) override;
    /// Selects zoom 100 % and draws the page shown.
    void showEvent(QShowEvent* event) override;
    /// Esc, Enter, Home, End, the arrow keys, Page Up, Page Down and the
    /// keypad's + and − page, scroll and zoom.
    void keyPressEvent(QKeyEvent* event) override;
    /// The wheel scrolls the page (a sideways wheel across it); at the end
    /// or top of a page one more notch turns to the next page's top or the
    /// previous page's end. With Ctrl each notch steps the zoom as the zoom
    /// buttons do, ZoomChanged() included.
    void wheelEvent(QWheelEvent* event) override;
    /// The magnifier: a click on the page zooms in, a right click out; at
    /// 25 % or 200 % a click goes to 100 %.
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
