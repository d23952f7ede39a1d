/*
 * Declares the Qt Designer classes for varoreport: the custom-widget entry, the task-menu
 * extension with its single Property Pages action, and the factory that Designer's extension
 * manager asks for that menu.
 */
#pragma once
#include <QObject>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class QAction;
class QDesignerFormEditorInterface;
class varoreport;

// The widget-box entry of the control.
class VaroreportDesignerPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    explicit VaroreportDesignerPlugin(QObject* parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    // Set by the first initialize call and reported through isInitialized.
    bool m_initialized = false;
};

// "Property Pages..." in the control's context menu.
class VaroreportTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)
public:
    VaroreportTaskMenu(varoreport* control, QObject* parent);
    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

private:
    void showPropertyPages();
    // The control on the form that this menu edits; its own writable properties are what
    // showPropertyPages snapshots and pushes.
    varoreport* m_control;
    // Parented to this menu. It is returned both as the preferred edit action and as the only task
    // action.
    QAction* m_pagesAction;
};

// Registered with the extension manager by the plugin's initialize; it builds a task menu only for
// varoreport objects.
class VaroreportTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT
public:
    explicit VaroreportTaskMenuFactory(QExtensionManager* parent = nullptr);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};
