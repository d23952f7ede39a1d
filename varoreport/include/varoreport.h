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
#include <exception>
#include <memory>

#if defined(VAROREPORT_BUILDING)
#  define VAROREPORT_EXPORT Q_DECL_EXPORT
#else
#  define VAROREPORT_EXPORT Q_DECL_IMPORT
#endif

// Horizontal alignment of PrintText.
enum EAlign : int {
    AlignReportLeft = 0,
    AlignReportRight = 1,
    AlignReportCenter = 2,
};

// Line pitch of PrintTextJustify: JustifySingle 0.4 cm, JustifyDouble 0.3 cm.
enum EJustify : int {
    JustifySingle = 0,
    JustifyDouble = 1,
};

// Paper orientation; the control keeps any value a host sets.
enum EOrientation : int {
    OPortrait = 1,
    OLandscape = 2,
};

// The report-preview control. A host composes a report page by page:
// Clear(); then per page PrintHeader(), any other Print... calls, PrintFooter().
// Positions and sizes are centimetres from the top-left corner of the paper.
//
// Failures (file errors, error 9 for too many words, 481 for an empty
// picture, 6 for a value that overflows) are thrown as exceptions derived
// from std::exception; ErrorNumber() gives the platform's error number.
// The spool is written in whole records as soon as the event loop runs, at
// every PrintFooter and before anything reads it; a write that fails in the
// event loop is thrown by the next building call. A failed write drops the
// records not yet written, whole, so the spool never holds half a record.
//
// Booleans: the C++ methods take bool. The overloads taking a QVariant are
// the path for hosts that call through Qt's meta-object system with loosely
// typed arguments (scripting bridges, QVariant lists): there an integer
// counts as true only when it is -1, a bool as itself, anything else as false.
class VAROREPORT_EXPORT varoreport : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint16 PaperWidth READ PaperWidth WRITE setPaperWidth)
    Q_PROPERTY(qint16 PaperHeight READ PaperHeight WRITE setPaperHeight)
    Q_PROPERTY(qint16 MarginTop READ MarginTop WRITE setMarginTop)
    Q_PROPERTY(qint16 MarginBottom READ MarginBottom WRITE setMarginBottom)
    Q_PROPERTY(qint16 MarginLeft READ MarginLeft WRITE setMarginLeft)
    Q_PROPERTY(qint16 MarginRight READ MarginRight WRITE setMarginRight)
    Q_PROPERTY(int Orientation READ orientationValue WRITE setOrientationValue)
    Q_PROPERTY(QFont FontHeader READ FontHeader WRITE setFontHeader)
    Q_PROPERTY(QFont FontDetail READ FontDetail WRITE setFontDetail)
    Q_PROPERTY(QFont FontFooter READ FontFooter WRITE setFontFooter)
    Q_PROPERTY(qint32 ForeColorHeader READ ForeColorHeader WRITE setForeColorHeader)
    Q_PROPERTY(qint32 ForeColorDetail READ ForeColorDetail WRITE setForeColorDetail)
    Q_PROPERTY(qint32 ForeColorFooter READ ForeColorFooter WRITE setForeColorFooter)
    Q_PROPERTY(bool ReportPrinted READ ReportPrinted)
    Q_PROPERTY(qint32 AreaWidth READ AreaWidth)
    Q_PROPERTY(qint32 AreaHeight READ AreaHeight)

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

    // The platform error number of an exception the control threw, 0 for any other.
    static int ErrorNumber(const std::exception& error) noexcept;

private:
    int orientationValue() const { return Orientation(); }
    void setOrientationValue(int value) { setOrientation(static_cast<EOrientation>(value)); }

    class Q_DECL_HIDDEN Private;
    std::unique_ptr<Private> d;
};
