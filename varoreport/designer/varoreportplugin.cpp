/*
 * Makes the varoreport control available in Qt Designer. The plugin object supplies the widget-box
 * entry, a drawn icon and the default form XML, and creates the control. On its first initialize
 * it registers a factory that gives each varoreport on a form a task menu. That menu's one action
 * opens the control's property pages and copies each property they changed back through the form
 * cursor, so Designer records the change.
 */
#include "varoreportplugin.h"

#include "varoreport.h"
#include "varoreportpages.h"

#include <QAction>
#include <QMetaProperty>
#include <QPainter>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QExtensionManager>

namespace {

// A page with lines of text under a magnifier.
QIcon controlIcon()
{
    // A transparent 32 by 32 pixmap, so only the drawn page and magnifier show in the widget box.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 20, 27));
    p.setPen(QPen(QColor(40, 40, 120), 1.5));
    // Draws text lines at y = 7, 11, 15, 19 and 23; the last one stops at x = 14 and the others
    // run to x = 21.
    for (int y = 7; y <= 23; y += 4)
        p.drawLine(QPointF(8, y), QPointF(y == 23 ? 14 : 21, y));
    p.setPen(QPen(QColor(160, 60, 0), 2.5));
    p.setBrush(QColor(200, 230, 255, 160));
    p.drawEllipse(QRectF(14, 14, 11, 11));
    p.drawLine(QPointF(23.5, 23.5), QPointF(30, 30));
    return QIcon(pixmap);
}

// The control's own writable properties, as the property editor shows them.
QList<QMetaProperty> ownProperties(const QObject* object)
{
    QList<QMetaProperty> out;
    const QMetaObject* meta = object->metaObject();
    // Starting at QWidget's property count skips every property QWidget itself declares, since a
    // meta-object numbers inherited properties first; what remains is declared by varoreport or by
    // classes between it and QWidget.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Only writable, designable properties can be pushed back through the form cursor in
        // showPropertyPages, so no others are collected.
        if (property.isWritable() && property.isDesignable())
            out.append(property);
    }
    return out;
}

} // namespace

VaroreportDesignerPlugin::VaroreportDesignerPlugin(QObject* parent) : QObject(parent) {}

QString VaroreportDesignerPlugin::name() const { return QStringLiteral("varoreport"); }
QString VaroreportDesignerPlugin::group() const { return QStringLiteral("Report Controls"); }
QString VaroreportDesignerPlugin::toolTip() const { return QStringLiteral("Report preview control"); }
QString VaroreportDesignerPlugin::whatsThis() const
{
    return QStringLiteral("Builds a report page by page, previews it with zoom and page navigation, and prints it.");
}
QString VaroreportDesignerPlugin::includeFile() const { return QStringLiteral("varoreport.h"); }
QIcon VaroreportDesignerPlugin::icon() const { return controlIcon(); }
bool VaroreportDesignerPlugin::isContainer() const { return false; }

QWidget* VaroreportDesignerPlugin::createWidget(QWidget* parent)
{
    return new varoreport(parent);
}

bool VaroreportDesignerPlugin::isInitialized() const { return m_initialized; }

void VaroreportDesignerPlugin::initialize(QDesignerFormEditorInterface* core)
{
    // A repeated call returns here, so each plugin object registers only one factory.
    if (m_initialized)
        return;
    // Without a core or extension manager the control still appears in the widget box but has no
    // task menu; the plugin is marked initialized either way.
    if (core && core->extensionManager()) {
        QExtensionManager* manager = core->extensionManager();
        // The factory is parented to the manager, which owns it from here on.
        manager->registerExtensions(new VaroreportTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
    }
    m_initialized = true;
}

QString VaroreportDesignerPlugin::domXml() const
{
    // The default form entry is a control named varoreport1 at the form's top left, 480 by 360
    // pixels.
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"varoreport\" name=\"varoreport1\">\n"
        "  <property name=\"geometry\">\n"
        "   <rect><x>0</x><y>0</y><width>480</width><height>360</height></rect>\n"
        "  </property>\n"
        " </widget>\n"
        "</ui>\n");
}

// ---------------------------------------------------------------------------

VaroreportTaskMenu::VaroreportTaskMenu(varoreport* control, QObject* parent)
    : QObject(parent), m_control(control), m_pagesAction(new QAction(QStringLiteral("Property Pages..."), this))
{
    m_pagesAction->setObjectName(QStringLiteral("PropertyPagesAction"));
    connect(m_pagesAction, &QAction::triggered, this, &VaroreportTaskMenu::showPropertyPages);
}

QAction* VaroreportTaskMenu::preferredEditAction() const { return m_pagesAction; }
QList<QAction*> VaroreportTaskMenu::taskActions() const { return {m_pagesAction}; }

void VaroreportTaskMenu::showPropertyPages()
{
    // Snapshot of each own property before the dialog opens, compared after each Apply to find
    // what the pages changed.
    QHash<QByteArray, QVariant> before;
    for (const QMetaProperty& property : ownProperties(m_control))
        before.insert(property.name(), property.read(m_control));

    varo::PropertyPagesDialog dialog({m_control}, m_control->window());
    // What a page changed goes through the form's cursor, so the form is
    // marked as modified and the values are saved with it.
    connect(&dialog, &varo::PropertyPagesDialog::applied, this, [this, &before] {
        // before is captured by reference, which works because dialog.exec() below keeps this
        // function's frame alive for as long as the dialog can emit applied.
        QDesignerFormWindowInterface* form = QDesignerFormWindowInterface::findFormWindow(m_control);
        for (const QMetaProperty& property : ownProperties(m_control)) {
            const QVariant now = property.read(m_control);
            // Unchanged values are skipped, so only properties the pages actually altered are
            // pushed to the form.
            if (before.value(property.name()) == now)
                continue;
            // The snapshot is updated even when no form is found, so a later Apply in the same
            // dialog pushes only newer changes.
            before.insert(property.name(), now);
            if (form && form->cursor())
                form->cursor()->setWidgetProperty(m_control, QString::fromLatin1(property.name()), now);
        }
    });
    // The dialog is modal and returns only when closed; applied may fire several times before
    // that.
    dialog.exec();
}

VaroreportTaskMenuFactory::VaroreportTaskMenuFactory(QExtensionManager* parent) : QExtensionFactory(parent) {}

QObject* VaroreportTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const
{
    // Any other extension interface gets nullptr, as does an object that is not a varoreport.
    if (iid != Q_TYPEID(QDesignerTaskMenuExtension))
        return nullptr;
    if (auto* control = qobject_cast<varoreport*>(object))
        return new VaroreportTaskMenu(control, parent);
    return nullptr;
}
