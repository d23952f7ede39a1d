/*
 * Builds a dialog that edits a page layout and, where the named printer reports it, a duplex mode.
 * The constructor fills a paper list, orientation buttons, four margin spin boxes in millimetres
 * and an optional duplex box from the given values. pageLayout and duplex read the widgets back,
 * typically after the dialog is accepted. Nothing is checked against the printer beyond the duplex
 * modes it reports.
 */
#include "printersetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace varo {

namespace {

// The fixed paper choices, offered in this order. A layout with any other size is appended as one
// extra entry.
const QPageSize::PageSizeId Papers[] = {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::B5,
                                        QPageSize::Letter, QPageSize::Legal, QPageSize::Executive};

} // namespace

PrinterSetupDialog::PrinterSetupDialog(const QString& printerName, const QPageLayout& layout,
                                       QPrinter::DuplexMode duplex, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterProperties"));
    setWindowTitle(QStringLiteral("Properties of %1").arg(printerName));

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("pageSizeCombo"));
    for (QPageSize::PageSizeId id : Papers)
        m_paper->addItem(QPageSize::name(id), QVariant::fromValue(QPageSize(id)));
    // Matching is by page size name. A size whose name is not listed is added and selected, so
    // either branch leaves the incoming paper selected.
    const int known = m_paper->findText(layout.pageSize().name());
    if (known >= 0) {
        m_paper->setCurrentIndex(known);
    } else {
        m_paper->addItem(layout.pageSize().name(), QVariant::fromValue(layout.pageSize()));
        m_paper->setCurrentIndex(m_paper->count() - 1);
    }

    m_portrait = new QRadioButton(QStringLiteral("Portrait"), this);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), this);
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (layout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto* turn = new QHBoxLayout;
    turn->addWidget(m_portrait);
    turn->addWidget(m_landscape);
    turn->addStretch(1);

    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // Both arrays run top, bottom, left, right, so m_margins[0] is top and m_margins[2] is left.
    const double values[4] = {margins.top(), margins.bottom(), margins.left(), margins.right()};
    const char* const names[4] = {"topMargin", "bottomMargin", "leftMargin", "rightMargin"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(this);
        m_margins[i]->setObjectName(QString::fromLatin1(names[i]));
        // Each margin is held to 0 to 100 mm with one decimal. A larger incoming margin is clamped
        // by the spin box.
        m_margins[i]->setRange(0, 100);
        m_margins[i]->setDecimals(1);
        m_margins[i]->setSuffix(QStringLiteral(" mm"));
        m_margins[i]->setValue(values[i]);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Paper:"), m_paper);
    form->addRow(QStringLiteral("Orientation:"), turn);
    form->addRow(QStringLiteral("&Top margin:"), m_margins[0]);
    form->addRow(QStringLiteral("&Bottom margin:"), m_margins[1]);
    form->addRow(QStringLiteral("&Left margin:"), m_margins[2]);
    form->addRow(QStringLiteral("&Right margin:"), m_margins[3]);

    // Two-sided printing only where the printer offers it.
    const QList<QPrinter::DuplexMode> modes = QPrinterInfo::printerInfo(printerName).supportedDuplexModes();
    // The duplex box is built only when the printer reports a long-edge or short-edge mode.
    // Otherwise m_duplex stays null and duplex() returns DuplexNone.
    if (modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexShortSide)) {
        m_duplex = new QComboBox(this);
        m_duplex->setObjectName(QStringLiteral("duplexCombo"));
        m_duplex->addItem(QStringLiteral("One-sided"), int(QPrinter::DuplexNone));
        if (modes.contains(QPrinter::DuplexLongSide))
            m_duplex->addItem(QStringLiteral("Two-sided, long edge"), int(QPrinter::DuplexLongSide));
        if (modes.contains(QPrinter::DuplexShortSide))
            m_duplex->addItem(QStringLiteral("Two-sided, short edge"), int(QPrinter::DuplexShortSide));
        // A mode not in the box makes findData return -1, which falls back to index 0, One-sided.
        m_duplex->setCurrentIndex(std::max(0, m_duplex->findData(int(duplex))));
        form->addRow(QStringLiteral("&Two-sided:"), m_duplex);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(form);
    layoutBox->addWidget(buttons);
}

QPageLayout PrinterSetupDialog::pageLayout() const
{
    const QPageSize size = m_paper->currentData().value<QPageSize>();
    // QMarginsF takes left, top, right, bottom, hence boxes 2, 0, 3, 1 out of the top, bottom,
    // left, right order.
    const QMarginsF margins(m_margins[2]->value(), m_margins[0]->value(), m_margins[3]->value(),
                            m_margins[1]->value());
    // Millimetre units let the spin box values apply unchanged.
    QPageLayout layout(size, m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
    layout.setMargins(margins); // margins wider than the paper leave the paper without

    return layout;
}

QPrinter::DuplexMode PrinterSetupDialog::duplex() const
{
    return m_duplex ? static_cast<QPrinter::DuplexMode>(m_duplex->currentData().toInt()) : QPrinter::DuplexNone;
}

} // namespace varo
