/*
 * Runs the "Drucker wechseln" window over a PrinterAccess. Form_Load lists the installed printer
 * names and shows the current printer's name when druckerindex is above 0. A pick looks up the
 * chosen name's position in a fresh list of installed printers, makes that printer current and
 * stores the 1-based position in druckerindex. The preview's Text4 field is then refreshed, either
 * after a pick or when the window is closed with Command2. Both buttons close the window, which
 * deletes itself.
 */
#include "form22.h"

#include "procedure.h"
#include "systemprinters.h"
#include "programstate.h"
#include "windows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {
const QString Module = QStringLiteral("Form22");
}

Form22::Form22(store::ProgramState& state, PrinterAccess printers, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_printers(std::move(printers))
{
    setObjectName(QStringLiteral("Form22"));
    // After close() the window is deleted, so no handler touches members after its close step.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Drucker wechseln"));
    createControls();
    Form_Load();
}

void Form22::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Drucker"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("Name:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Editable so a name can be typed. NoInsert keeps typed text out of the list.
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setMinimumContentsLength(30);
    Label1->setBuddy(Combo2);
    auto* fields = new QHBoxLayout(Frame1);
    fields->addWidget(Label1);
    fields->addWidget(Combo2, 1);

    Command2 = new QPushButton(QStringLiteral("Drucker wechseln"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Abbruch"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // activated fires only on a user's pick, so filling the list in Form_Load does not count as a
    // pick.
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Form22::keyPressEvent(QKeyEvent* event)
{
    // "Drucker wechseln" is the window's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // animateClick emits clicked, so Esc runs Command2_Click: the preview is refreshed, then
        // the window closes.
        Command2->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form22::Form_Load()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    QStringList names;
    // Without an installed function, the list is empty.
    p(50010, [&] { names = m_printers.installed ? m_printers.installed() : QStringList(); });
    p(50020, [&] {
        Combo2->clear();
        Combo2->addItems(names);
        // No entry is selected, so the field shows only the name set at 590, if any.
        Combo2->setCurrentIndex(-1);
    });
    p(50030, [&] {
        // The printer the program prints on, by its name: after the list
        // changed, the position would name another one.
        if (m_state.druckerindex > 0)
            Combo2->setEditText(m_printers.currentName());
    });
}

void Form22::Combo2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo2_Click"), QStringLiteral("Private Sub Combo2_Click()"));
    p(50010, [&] {
        const QString name = Combo2->currentText();
        // The list is read again at pick time, so the position matches the current system order.
        const QStringList names = m_printers.installed ? m_printers.installed() : QStringList();
        // The first of several printers with that name.
        const int position = int(names.indexOf(name));
        // A typed name that is not installed changes nothing. Step 50020 still refreshes the
        // preview.
        if (position < 0)
            return;
        m_printers.makeCurrent(position);
        // Stored 1-based: the first printer (position 0) gives druckerindex 1.
        m_state.druckerindex = float(position + 1);
    });
    // The preview names the printer it prints on, also when this window is left with "Abbruch".
    p(50020, [&] { showPrinterInPreview(); });
}

void Form22::showPrinterInPreview()
{
    QWidget* preview = store::WindowRegistry::instance().find(QStringLiteral("vorschau"));
    if (!preview)
        return;
    if (auto* text4 = preview->findChild<QLineEdit*>(QStringLiteral("Text4"))) {
        const QString name = m_printers.currentName();
        const QStringList installed = m_printers.installed ? m_printers.installed() : QStringList();
        // A current name missing from the installed list is shown through missingPrinterText
        // rather than as a bare name.
        text4->setText(installed.contains(name) ? name : missingPrinterText(name));
    }
}

void Form22::Command1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command1_Click"), QStringLiteral("Private Sub Command1_Click()"));
    p(50010, [&] { close(); });
}

void Form22::Command2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command2_Click"), QStringLiteral("Private Sub Command2_Click()"));
    // The preview is refreshed before close(), while the window still exists.
    p(50010, [&] { showPrinterInPreview(); });
    p(50020, [&] { close(); });
}

} // namespace reports
