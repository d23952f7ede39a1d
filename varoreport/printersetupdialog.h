#pragma once
#include <QDialog>
#include <QPageLayout>
#include <QPrinter>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace varo {

// A printer's properties for the control's prints: paper, orientation,
// margins and, where the printer has it, two-sided printing. Qt's own page
// setup serves only native printers; this one serves every printer the
// control can print on.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    PrinterSetupDialog(const QString& printerName, const QPageLayout& layout, QPrinter::DuplexMode duplex,
                       QWidget* parent = nullptr);

    QPageLayout pageLayout() const;
    QPrinter::DuplexMode duplex() const;

private:
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    QComboBox* m_duplex = nullptr;
};

} // namespace varo
