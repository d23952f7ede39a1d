#pragma once
// The print dialog of the control's Print button: page range rules, the
// chosen printer and its settings. One instance per Print click.
#include "varoreport.h"

#include <QString>
#include <functional>

class QWidget;

class VAROREPORT_EXPORT cPrinterDialog {
public:
    // Dialog flags, as the platform's print dialog numbers them.
    enum PrinterConstants : qint32 {
        cdlPDAllPages = 0,
        cdlPDSelection = 1,
        cdlPDPageNums = 2,
        cdlPDNoSelection = 4,
        cdlPDNoPageNums = 8,
        cdlPDCollate = 16,
        cdlPDPrintToFile = 32,
        cdlPDPrintSetup = 64,
        cdlPDNoWarning = 128,
        cdlPDReturnDC = 256,
        cdlPDReturnIC = 512,
        cdlPDReturnDefault = 1024,
        cdlPDHelpButton = 2048,
        cdlPDUseDevModeCopies = 262144,
        cdlPDDisablePrintToFile = 524288,
        cdlPDHidePrintToFile = 1048576,
    };
    enum ErrorConstants : qint32 { cdlCancel = 32755 };

    QWidget* hWndOwner = nullptr;
    qint32 Flags = cdlPDPageNums;
    bool CancelError = false;   // kept, never consulted
    QString DeviceName;         // the chosen printer after the dialog
    qint16 Copies = 1;          // kept, never consulted

    // The page range; every value below 1 counts as 0, and each set keeps
    // Min <= FromPage <= ToPage <= Max by moving the others.
    qint16 Min() const { return m_min; }
    qint16 Max() const { return m_max; }
    qint16 FromPage() const { return m_from; }
    qint16 ToPage() const { return m_to; }
    void setMin(qint16 value);
    void setMax(qint16 value);
    void setFromPage(qint16 value);
    void setToPage(qint16 value);

    // Shows the system print dialog on the current printer; true when the user
    // confirmed. The chosen printer becomes the current printer of the process.
    bool ShowPrinter();

    // Answers ShowPrinter in place of the user (tests, unattended hosts): the
    // answer sets Flags, FromPage, ToPage and DeviceName as the user would and
    // returns whether the dialog was confirmed. An empty function restores the dialog.
    using Answer = std::function<bool(cPrinterDialog&)>;
    static void setAnswer(Answer answer);

private:
    qint16 m_min = 0;
    qint16 m_max = 10000;
    qint16 m_from = 0;
    qint16 m_to = 0;
};
