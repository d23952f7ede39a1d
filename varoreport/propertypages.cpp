/*
 * Builds the property-page dialog for the report control: a General page for paper size, margins
 * and orientation, Font and Color pages, and an About page. Each page holds weak pointers to the
 * selected controls, fills its widgets from the first one, tracks its own changed state and
 * applies its edits when asked. PropertyPagesDialog enables Apply while any page has changes and
 * applies the changed pages in tab order. On an error it stops, shows the failing page and keeps
 * the dialog open. The Font and Color pages keep edits in a pending map keyed by property name
 * until they are applied.
 */
#include "varoreportpages.h"

#include "numbers.h"
#include "runtimeerror.h"
#include "sysinfo.h"
#include "varoreport.h"
#include "varoreportabout.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace varo {

namespace {

QString errorMessage(const std::exception& error)
{
    // The number from varoreport::ErrorNumber chooses the text; for any other number the
    // exception's own message is used.
    const int number = varoreport::ErrorNumber(error);
    QString text;
    switch (number) {
    case platform::ErrOverflow: text = QStringLiteral("Overflow"); break;
    case platform::ErrTypeMismatch: text = QStringLiteral("Type mismatch"); break;
    case platform::ErrInvalidProperty: text = QStringLiteral("Invalid property value"); break;
    default: text = QString::fromLocal8Bit(error.what()); break;
    }
    if (number == 0)
        return text;
    // A numbered error reads "Run-time error 'N': Type mismatch"; for number 0 the text is
    // returned alone.
    return QStringLiteral("Run-time error '%1': %2").arg(number).arg(text);
}

qint32 toBgr(const QColor& c)
{
    // Red goes in the low byte and blue in the third: QColor(255, 128, 0) gives 0x0080FF.
    return static_cast<qint32>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QColor fromBgr(qint32 value)
{
    // Undoes toBgr and ignores the top byte: 0x0080FF gives back red 255, green 128 and blue 0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

// --- PropertyPage -----------------------------------------------------------

PropertyPage::PropertyPage(QWidget* parent) : QWidget(parent) {}

void PropertyPage::setSelectedControls(const QList<varoreport*>& controls)
{
    // Controls are held through QPointer, so a control destroyed later drops out of
    // selectedControls.
    m_controls.clear();
    for (varoreport* c : controls)
        m_controls.append(c);
    // The page reloads its widgets for the new selection and then counts as unchanged.
    selectionChanged();
    setChanged(false);
}

QList<varoreport*> PropertyPage::selectedControls() const
{
    QList<varoreport*> out;
    for (const QPointer<varoreport>& c : m_controls) {
        if (c)
            out.append(c);
    }
    return out;
}

varoreport* PropertyPage::firstControl() const
{
    // Null when nothing is selected or when the first control has been destroyed.
    return m_controls.isEmpty() ? nullptr : m_controls.first().data();
}

void PropertyPage::setChanged(bool changed)
{
    // The signal fires only on a real change, so the dialog is not told twice.
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit changedStateChanged(changed);
}

void PropertyPage::addErrorLine(QBoxLayout* layout)
{
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("ErrorText"));
    QPalette pal = m_error->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(pal);
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
}

void PropertyPage::showError(const QString& text)
{
    // A page that never called addErrorLine has no label, and the text goes nowhere.
    if (!m_error)
        return;
    m_error->setText(text);
    // Empty text hides the label.
    m_error->setVisible(!text.isEmpty());
}

QString PropertyPage::errorText() const
{
    return m_error ? m_error->text() : QString();
}

// --- PropGeneral --------------------------------------------------------------

namespace {

QLineEdit* sizeBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaximumWidth(80);
    return box;
}

bool isMarginBox(const QLineEdit* box)
{
    // Margin boxes are told apart from the paper boxes by the TxtMargin prefix of their object
    // name.
    return box->objectName().startsWith(QLatin1String("TxtMargin"));
}

// Numeric and not negative: a size or margin below zero is refused like a letter.
bool acceptableSize(const QString& text)
{
    if (!platform::isNumericRegional(text))
        return false;
    // A negative number such as -2 passes the numeric test but is refused here.
    return platform::toDoubleRegional(text) >= 0;
}

} // namespace

PropGeneral::PropGeneral(QWidget* parent) : PropertyPage(parent)
{
    setObjectName(QStringLiteral("PropGeneral"));
    setWindowTitle(QStringLiteral("General Properties"));

    auto* layout = new QVBoxLayout(this);
    auto* paper = new QGroupBox(QStringLiteral(" Paper properties "), this);
    auto* paperForm = new QFormLayout(paper);
    m_paperWidth = sizeBox(paper, "TxtPaperWidth");
    m_paperHeight = sizeBox(paper, "TxtPaperHeight");
    m_marginTop = sizeBox(paper, "TxtMarginTop");
    m_marginRight = sizeBox(paper, "TxtMarginRight");
    m_marginLeft = sizeBox(paper, "TxtMarginLeft");
    m_marginBottom = sizeBox(paper, "TxtMarginBottom");
    paperForm->addRow(QStringLiteral("Paper Width:"), m_paperWidth);
    paperForm->addRow(QStringLiteral("Paper Height:"), m_paperHeight);
    paperForm->addRow(QStringLiteral("Margin Top:"), m_marginTop);
    paperForm->addRow(QStringLiteral("Margin Right:"), m_marginRight);
    paperForm->addRow(QStringLiteral("Margin Left:"), m_marginLeft);
    paperForm->addRow(QStringLiteral("Margin Bottom:"), m_marginBottom);
    layout->addWidget(paper);

    auto* config = new QGroupBox(QStringLiteral(" Control configurations "), this);
    auto* configForm = new QFormLayout(config);
    m_orientation = new QComboBox(config);
    m_orientation->setObjectName(QStringLiteral("CmbOrientation"));
    m_orientation->addItems({QStringLiteral("1 - OPortrait"), QStringLiteral("2 - OLandscape")});
    // No item is chosen until a control is shown. Index -1 also stands for an orientation other
    // than 1 or 2.
    m_orientation->setCurrentIndex(-1);
    configForm->addRow(QStringLiteral("Orientation:"), m_orientation);
    layout->addWidget(config);
    addErrorLine(layout);
    layout->addStretch();

    for (QLineEdit* box : {m_paperWidth, m_paperHeight, m_marginTop, m_marginRight, m_marginLeft, m_marginBottom}) {
        box->installEventFilter(this);
        // textEdited fires only for typing, not for setText in selectionChanged, so loading a
        // control does not mark the page changed.
        connect(box, &QLineEdit::textEdited, this, [this] { setChanged(true); });
    }
    // activated likewise reacts only to the user's choices.
    connect(m_orientation, &QComboBox::activated, this, [this] { setChanged(true); });
}

void PropGeneral::selectionChanged()
{
    varoreport* c = firstControl();
    if (!c)
        return;
    const int orientation = c->Orientation();
    // Orientation 1 selects the first item and 2 the second; any other value clears the choice.
    m_orientation->setCurrentIndex(orientation == 1 || orientation == 2 ? orientation - 1 : -1);
    m_paperWidth->setText(QString::number(c->PaperWidth()));
    m_paperHeight->setText(QString::number(c->PaperHeight()));
    m_marginTop->setText(QString::number(c->MarginTop()));
    m_marginRight->setText(QString::number(c->MarginRight()));
    m_marginLeft->setText(QString::number(c->MarginLeft()));
    m_marginBottom->setText(QString::number(c->MarginBottom()));
    showError(QString());
}

bool PropGeneral::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return PropertyPage::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Modifier combinations pass through, so paste and other shortcuts still work. Pasted text
        // is checked when the box loses focus.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            break; // shortcuts such as paste
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Backspace)
            break;
        // Only digits get in; other characters are dropped. Control keys move on.
        for (const QChar c : text) {
            // Keys that are not printable, such as Tab or Enter, get through. Returning true drops
            // a printable non-digit, a minus sign or a decimal separator too.
            if (c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, box, [box] {
            // Skips the selection when the focus has left the box before the timer ran.
            if (box->hasFocus())
                box->selectAll();
        });
        break;
    case QEvent::FocusOut:
        // The base call below still runs, so focus events are never eaten.
        leaveBox(box);
        break;
    default:
        break;
    }
    return PropertyPage::eventFilter(watched, event);
}

void PropGeneral::leaveBox(QLineEdit* box)
{
    // Valid text is left as it was typed.
    if (acceptableSize(box->text()))
        return;
    QString fallback;
    // The fallbacks are the defaults of a new control: 1 for margins, 29 for the height and 21 for
    // the width.
    if (isMarginBox(box))
        fallback = QStringLiteral("1");
    else if (box == m_paperHeight)
        fallback = platform::numberTextSigned(29);
    else
        fallback = platform::numberTextSigned(21);
    // The page is marked changed only when the text really changes.
    if (box->text() != fallback) {
        box->setText(fallback);
        setChanged(true);
    }
}

void PropGeneral::ApplyChanges()
{
    varoreport* c = firstControl();
    // Only the first selected control is changed by this page.
    if (!c)
        return;
    showError(QString());
    try {
        auto value = [](const QLineEdit* box) {
            // Text is read as a regional decimal and brought to 16 bits through platform::toInt16.
            const qint16 v = platform::toInt16(platform::toDoubleRegional(box->text()));
            // Negative values go to raiseError with ErrInvalidProperty.
            if (v < 0)
                platform::raiseError(platform::ErrInvalidProperty);
            return v;
        };
        // Every box is read before any property changes, so a refused value changes nothing.
        const qint16 paperHeight = value(m_paperHeight);
        const qint16 paperWidth = value(m_paperWidth);
        const qint16 marginBottom = value(m_marginBottom);
        const qint16 marginLeft = value(m_marginLeft);
        const qint16 marginRight = value(m_marginRight);
        const qint16 marginTop = value(m_marginTop);
        // No orientation chosen keeps the current one.
        if (m_orientation->currentIndex() >= 0)
            c->setOrientation(static_cast<EOrientation>(m_orientation->currentIndex() + 1));
        c->setPaperHeight(paperHeight);
        c->setPaperWidth(paperWidth);
        c->setMarginBottom(marginBottom);
        c->setMarginLeft(marginLeft);
        c->setMarginRight(marginRight);
        c->setMarginTop(marginTop);
    } catch (const std::exception& e) {
        showError(errorMessage(e));
        // The error is shown on the page and then passed on, so PropertyPagesDialog::apply stops
        // there and the page stays marked changed.
        throw;
    }
    setChanged(false);
}

// --- PropFont -----------------------------------------------------------------

namespace {

// These names are also the control's property names, read and written through QObject::property
// and setProperty.
const char* const FontProperties[] = {"FontHeader", "FontDetail", "FontFooter"};
const char* const ColorProperties[] = {"ForeColorHeader", "ForeColorDetail", "ForeColorFooter"};

} // namespace

PropFont::PropFont(QWidget* parent) : PropertyPage(parent)
{
    setObjectName(QStringLiteral("PropFont"));
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_property = new QComboBox(this);
    m_property->setObjectName(QStringLiteral("CmbProperty"));
    for (const char* name : FontProperties)
        m_property->addItem(QLatin1String(name));
    form->addRow(QStringLiteral("Property Name:"), m_property);
    layout->addLayout(form);

    m_chooser = new QFontDialog(this);
    // The chooser has no buttons and, with the Qt::Widget flag, sits inside the page rather than
    // in a window of its own.
    m_chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setSizeGripEnabled(false);
    layout->addWidget(m_chooser);
    addErrorLine(layout);

    connect(m_property, &QComboBox::currentIndexChanged, this, [this] { showProperty(); });
    connect(m_chooser, &QFontDialog::currentFontChanged, this, [this](const QFont& font) {
        // m_loading is set while showProperty fills the chooser, so that change is not taken for
        // an edit.
        if (m_loading)
            return;
        // Edits are kept per property: changing FontHeader and then FontDetail keeps both until
        // they are applied.
        m_pending.insert(m_property->currentText(), font);
        setChanged(true);
    });
}

void PropFont::selectionChanged()
{
    // Pending edits belong to the old selection and are dropped.
    m_pending.clear();
    showProperty();
}

void PropFont::showProperty()
{
    varoreport* c = firstControl();
    if (!c)
        return;
    const QString name = m_property->currentText();
    // A pending edit wins over the control's value, so switching back in the combo shows what was
    // picked.
    const QFont font = m_pending.contains(name) ? m_pending.value(name)
                                                : c->property(name.toLatin1().constData()).value<QFont>();
    m_loading = true;
    m_chooser->setCurrentFont(font);
    m_loading = false;
}

void PropFont::ApplyChanges()
{
    // Every selected control that still exists gets each pending font, though the page shows only
    // the first.
    for (varoreport* c : selectedControls()) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            c->setProperty(it.key().toLatin1().constData(), it.value());
    }
    m_pending.clear();
    setChanged(false);
}

// --- PropColor ----------------------------------------------------------------

PropColor::PropColor(QWidget* parent) : PropertyPage(parent)
{
    setObjectName(QStringLiteral("PropColor"));
    setWindowTitle(QStringLiteral("Color"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_property = new QComboBox(this);
    m_property->setObjectName(QStringLiteral("CmbProperty"));
    for (const char* name : ColorProperties)
        m_property->addItem(QLatin1String(name));
    form->addRow(QStringLiteral("Property Name:"), m_property);
    layout->addLayout(form);

    m_chooser = new QColorDialog(this);
    m_chooser->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setSizeGripEnabled(false);
    layout->addWidget(m_chooser);
    addErrorLine(layout);

    connect(m_property, &QComboBox::currentIndexChanged, this, [this] { showProperty(); });
    connect(m_chooser, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
        if (m_loading)
            return;
        // Kept in the red-low packing that the colour properties use.
        m_pending.insert(m_property->currentText(), toBgr(colour));
        setChanged(true);
    });
}

void PropColor::selectionChanged()
{
    m_pending.clear();
    showProperty();
}

void PropColor::showProperty()
{
    varoreport* c = firstControl();
    if (!c)
        return;
    const QString name = m_property->currentText();
    // As on the font page, a pick not yet applied wins over the control's stored value.
    const qint32 value = m_pending.contains(name) ? m_pending.value(name)
                                                  : c->property(name.toLatin1().constData()).toInt();
    m_loading = true;
    m_chooser->setCurrentColor(fromBgr(value));
    m_loading = false;
}

void PropColor::ApplyChanges()
{
    // Every selected control that still exists gets each pending colour.
    for (varoreport* c : selectedControls()) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            c->setProperty(it.key().toLatin1().constData(), it.value());
    }
    m_pending.clear();
    setChanged(false);
}

// --- PropAbout ----------------------------------------------------------------

PropAbout::PropAbout(QWidget* parent) : PropertyPage(parent)
{
    setObjectName(QStringLiteral("PropAbout"));
    setWindowTitle(QStringLiteral("About..."));
    auto* layout = new QVBoxLayout(this);

    auto* system = new QGroupBox(QStringLiteral(" Windows Operational System Information "), this);
    auto* systemLayout = new QVBoxLayout(system);
    auto* list = new QListWidget(system);
    list->setObjectName(QStringLiteral("ListCfg"));
    list->clear();
    // The list lines come from configLines over the current system facts.
    list->addItems(configLines(currentSystemFacts()));
    systemLayout->addWidget(list);
    layout->addWidget(system, 1);

    auto* control = new QGroupBox(QStringLiteral(" Activex Control Information "), this);
    auto* controlLayout = new QVBoxLayout(control);
    auto* app = new QLabel(libraryTitle(), control);
    app->setObjectName(QStringLiteral("LApp"));
    QFont bold = app->font();
    bold.setBold(true);
    app->setFont(bold);
    auto* version = new QLabel(libraryVersionText(), control);
    version->setObjectName(QStringLiteral("LVersion"));
    auto* descr = new QPlainTextEdit(libraryDescription(), control);
    descr->setObjectName(QStringLiteral("TxtDescr"));
    descr->setReadOnly(true);
    descr->setMaximumHeight(60);
    controlLayout->addWidget(app);
    controlLayout->addWidget(version);
    controlLayout->addWidget(descr);
    layout->addWidget(control);
}

// --- PropertyPagesDialog ------------------------------------------------------

PropertyPagesDialog::PropertyPagesDialog(const QList<varoreport*>& controls, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PropertyPages"));
    setWindowTitle(QStringLiteral("Property Pages"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // The pages are created without a parent; addTab reparents them into the tab widget.
    m_pages = {new PropGeneral, new PropFont, new PropColor, new PropAbout};
    for (PropertyPage* page : m_pages) {
        m_tabs->addTab(page, page->windowTitle());
        // Every page gets the same selection and loads its values before the dialog is shown.
        page->setSelectedControls(controls);
        // The Apply button follows the changed state of all pages.
        connect(page, &PropertyPage::changedStateChanged, this, [this] { updateApply(); });
    }
    layout->addWidget(m_tabs);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_buttons);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { apply(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // OK closes the dialog only when every changed page applied without an error.
        if (apply())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateApply();
}

bool PropertyPagesDialog::apply()
{
    bool any = false;
    for (PropertyPage* page : m_pages) {
        // Unchanged pages are skipped, so a page is applied only after an edit.
        if (!page->isChanged())
            continue;
        // On failure, a message the page already shows is kept; the generic message appears only
        // when the page showed none.
        try {
            page->ApplyChanges();
            any = true;
        } catch (const std::exception& e) {
            // The page shows the error; the dialog stays on it.
            if (page->errorText().isEmpty())
                page->showError(errorMessage(e));
            m_tabs->setCurrentWidget(page);
            // Pages applied before the failure stay applied, so applied() is still emitted for
            // them.
            if (any)
                emit applied();
            return false;
        }
    }
    // applied() fires only when at least one page was applied.
    if (any)
        emit applied();
    return true;
}

void PropertyPagesDialog::updateApply()
{
    bool changed = false;
    for (PropertyPage* page : m_pages)
        changed = changed || page->isChanged();
    // Apply is enabled while any page has unapplied edits.
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(changed);
}

} // namespace varo
