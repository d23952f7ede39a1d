#pragma once
/// \file cprinterdialog.h
/// The print dialog behind the control's Print button, for hosts that want
/// the same dialog and page-range rules.
#include "varoreport.h"

#include <QString>
#include <functional>

class QWidget;

/// The print dialog of the control's Print button: the page range a user may
/// choose, the chosen printer and its settings.
///
/// The Print button makes one instance per click: it sets Min() to 1, Max()
/// to varoreport::Pages() and #Flags to #cdlPDHidePrintToFile +
/// #cdlPDNoSelection (so the dialog opens on "All"), calls ShowPrinter(), and
/// prints FromPage() to ToPage() when the returned #Flags hold
/// #cdlPDPageNums, else every page.
///
/// A host uses it the same way: set the range first (setMin(), setMax(),
/// setFromPage(), setToPage() keep one another in order), then #Flags, then
/// call ShowPrinter() and read the results.
class VAROREPORT_EXPORT cPrinterDialog {
public:
    /// Dialog flags, numbered as the platform's print dialog numbers them.
    /// They are combined by adding (or OR-ing) them in #Flags.
    enum PrinterConstants : qint32 {
        cdlPDAllPages = 0,            ///< "All" is selected (no flag set).
        cdlPDSelection = 1,           ///< "Selection" is selected.
        cdlPDPageNums = 2,            ///< A page range is selected; in and out.
        cdlPDNoSelection = 4,         ///< "Selection" is not offered.
        cdlPDNoPageNums = 8,          ///< A page range is not offered.
        cdlPDCollate = 16,            ///< Collated copies (kept, not used by the dialog).
        cdlPDPrintToFile = 32,        ///< "Print to file" is ticked (kept, not used).
        cdlPDPrintSetup = 64,         ///< Show the setup dialog instead (kept, not used).
        cdlPDNoWarning = 128,         ///< No warning without a default printer (kept, not used).
        cdlPDReturnDC = 256,          ///< Kept for hosts that pass it; has no effect.
        cdlPDReturnIC = 512,          ///< Kept for hosts that pass it; has no effect.
        cdlPDReturnDefault = 1024,    ///< Kept for hosts that pass it; has no effect.
        cdlPDHelpButton = 2048,       ///< Kept for hosts that pass it; has no effect.
        cdlPDUseDevModeCopies = 262144,   ///< Kept for hosts that pass it; has no effect.
        cdlPDDisablePrintToFile = 524288, ///< "Print to file" is not offered.
        cdlPDHidePrintToFile = 1048576,   ///< "Print to file" is not offered.
    };
    /// Error numbers of the dialog.
    enum ErrorConstants : qint32 {
        cdlCancel = 32755 ///< Declared for hosts that test for it; ShowPrinter() never raises it.
    };

    /// The window that owns the dialog; nullptr for none.
    QWidget* hWndOwner = nullptr;
    /// Dialog flags (PrinterConstants), read by ShowPrinter() and set by it on
    /// return: after a confirmed dialog #cdlPDPageNums is set exactly when the
    /// user chose a page range.
    qint32 Flags = cdlPDPageNums;
    /// Kept for hosts that set it; the dialog never consults it (a cancelled
    /// dialog makes ShowPrinter() return false, never throw).
    bool CancelError = false;
    /// The name of the chosen printer after a confirmed dialog (the current
    /// printer of the process from then on).
    QString DeviceName;
    /// Kept for hosts that set it; the dialog always starts with one copy.
    qint16 Copies = 1;

    /// The lowest page number the dialog accepts (initially 0).
    qint16 Min() const { return m_min; }
    /// The highest page number the dialog accepts (initially 10000); 0 offers no page range.
    qint16 Max() const { return m_max; }
    /// The first page of the range, in and out (initially 0).
    qint16 FromPage() const { return m_from; }
    /// The last page of the range, in and out (initially 0).
    qint16 ToPage() const { return m_to; }
    /// Sets Min(); a value below 1 counts as 0. FromPage(), ToPage() and Max()
    /// are raised to it where they are smaller.
    void setMin(qint16 value);
    /// Sets Max(); a value below 1 counts as 0. ToPage(), FromPage() and Min()
    /// are lowered to it where they are larger; 0 removes #cdlPDPageNums from #Flags.
    void setMax(qint16 value);
    /// Sets FromPage(); a value below 1 counts as 0. ToPage() and Max() are
    /// raised to it, Min() lowered to it where needed; #Flags gains #cdlPDPageNums.
    void setFromPage(qint16 value);
    /// Sets ToPage(); a value below 1 counts as 0. Max() is raised to it,
    /// FromPage() and Min() lowered to it where needed; #Flags gains #cdlPDPageNums.
    void setToPage(qint16 value);

    /// Shows the system's print dialog on the current printer, modal over
    /// #hWndOwner.
    ///
    /// \return true when the user confirmed; then #Flags, FromPage(), ToPage()
    /// hold the choice, the chosen printer (with its copies and duplex setting)
    /// is the current printer of the process for every later print, also of
    /// varoreport::PrintIt(), and #DeviceName names it. false when the user
    /// cancelled; nothing is changed then.
    bool ShowPrinter();

    /// An answer given in place of the user: it may set #Flags, FromPage(),
    /// ToPage() and #DeviceName as the user would and returns whether the
    /// dialog was confirmed.
    using Answer = std::function<bool(cPrinterDialog&)>;
    /// Makes ShowPrinter() call \p answer instead of showing the dialog, for
    /// tests and unattended hosts. An empty function shows the dialog again.
    static void setAnswer(Answer answer);

private:
    qint16 m_min = 0;
    qint16 m_max = 10000;
    qint16 m_from = 0;
    qint16 m_to = 0;
};
