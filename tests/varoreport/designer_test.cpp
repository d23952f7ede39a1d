/*
 * Checks the control's Qt Designer plugin from the outside. It loads the plugin through
 * QPluginLoader, reads the metadata Designer shows, creates the widget and lists its designable
 * properties. It also asks a minimal designer core for the context-menu extension, and round-trips
 * forms through QFormBuilder and through uic-generated code. The first two tests share one loader
 * through plugin(), so the library is loaded once per process, while the form tests point
 * QFormBuilder at the plugin's folder. expectFormProperties holds the values a stored form must
 * carry and is shared by the form-file and uic cases.
 */
#include "varoreporttestsupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtDesigner/QFormBuilder>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QFile>

#include "ui_reportform.h"

namespace {

// Yields null when the plugin can't be loaded or doesn't implement the interface, and each caller
// turns that into an assertion failure. The loader is a function-local static, so it is built on
// the first call and every later call gets the same instance.
QDesignerCustomWidgetInterface* plugin()
{
    static QPluginLoader loader(QStringLiteral(VARO_PLUGIN_FILE));
    return qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
}

// A designer core with nothing but an extension manager, for the context menu.
class Core : public QDesignerFormEditorInterface {
public:
    // The extension manager is a child of the core and goes with it; the context-menu test looks
    // its extension up through this manager.
    Core() { setExtensionManager(new QExtensionManager(this)); }
};

class DesignerPlugin : public ReportFixture {};

TEST_F(DesignerPlugin, LoadsAndCreatesTheControl)
{
    QDesignerCustomWidgetInterface* p = plugin();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name(), QStringLiteral("varoreport"));
    EXPECT_EQ(p->includeFile(), QStringLiteral("varoreport.h"));
    EXPECT_FALSE(p->icon().isNull());
    EXPECT_FALSE(p->isContainer());
    EXPECT_FALSE(p->group().isEmpty());
    EXPECT_TRUE(p->domXml().contains(QStringLiteral("<widget class=\"varoreport\"")));

    QWidget form;
    // The widget gets form as parent yet is owned by the unique_ptr; being declared after form, it
    // is destroyed first and leaves form's children, so it is not deleted twice.
    std::unique_ptr<QWidget> widget(p->createWidget(&form));
    auto* control = qobject_cast<varoreport*>(widget.get());
    ASSERT_TRUE(control);
    // The property editor shows these.
    QStringList names;
    const QMetaObject* meta = control->metaObject();
    // Starting at QWidget's property count skips every inherited QWidget property, so only
    // properties declared below QWidget are checked for designability.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        if (meta->property(i).isDesignable())
            names << QString::fromLatin1(meta->property(i).name());
    }
    for (const char* expected : {"PaperWidth", "PaperHeight", "MarginTop", "MarginBottom", "MarginLeft",
                                 "MarginRight", "Orientation", "FontHeader", "FontDetail", "FontFooter",
                                 "ForeColorHeader", "ForeColorDetail", "ForeColorFooter"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    // The default paper height, which the round-trip test also expects back after changing only
    // other properties.
    EXPECT_EQ(control->property("PaperHeight").toInt(), 29);
}

TEST_F(DesignerPlugin, ContextMenuOffersThePropertyPages)
{
    QDesignerCustomWidgetInterface* p = plugin();
    ASSERT_TRUE(p);
    Core core;
    // The menu lookup below depends on this call having handed the plugin the core and its
    // extension manager.
    p->initialize(&core);
    EXPECT_TRUE(p->isInitialized());
    QWidget form;
    std::unique_ptr<QWidget> widget(p->createWidget(&form));
    auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), widget.get());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->taskActions().size(), 1);
    EXPECT_EQ(menu->taskActions().first()->text(), QStringLiteral("Property Pages..."));
    // The single action doubles as the preferred edit action.
    EXPECT_EQ(menu->preferredEditAction(), menu->taskActions().first());
    // Other widgets get no such entry.
    QWidget other(&form);
    // A plain QWidget gets no extension, so the plugin's task menu answers only for the control.
    EXPECT_FALSE(qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), &other));
}

TEST_F(DesignerPlugin, AFormSavedWithChangedPropertiesLoadsBackWithThem)
{
    QFormBuilder builder;
    // QFormBuilder looks for designer plugins in the listed folders; the folder of the built
    // plugin file lets it create varoreport elements.
    builder.setPluginPath({QFileInfo(QStringLiteral(VARO_PLUGIN_FILE)).absolutePath()});
    // An empty list means the plugin was not found, and loading would then fail to create the
    // control.
    ASSERT_FALSE(builder.customWidgets().isEmpty());

    QByteArray xml;
    {
        // The form exists only inside this block, so whatever is loaded later can come only from
        // the saved XML.
        QWidget form;
        form.setObjectName(QStringLiteral("Form"));
        auto* control = new varoreport(&form);
        control->setObjectName(QStringLiteral("report1"));
        QFont header(QStringLiteral("Liberation Serif"), 14);
        header.setBold(true);
        control->setFontHeader(header);
        control->setForeColorFooter(255);
        control->setPaperWidth(15);
        control->setMarginLeft(3);
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        builder.save(&buffer, &form);
    }
    // The XML is printed on failure so a property that was not written can be seen.
    ASSERT_TRUE(xml.contains("FontHeader")) << xml.constData();

    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    // load returns the top-level widget it built, owned here; null means the XML could not be
    // read, and errorString tells why.
    std::unique_ptr<QWidget> loaded(builder.load(&buffer));
    ASSERT_TRUE(loaded) << qPrintable(builder.errorString());
    auto* control = loaded->findChild<varoreport*>(QStringLiteral("report1"));
    ASSERT_TRUE(control) << xml.constData();
    EXPECT_EQ(control->FontHeader().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(control->FontHeader().pointSize(), 14);
    EXPECT_TRUE(control->FontHeader().bold());
    EXPECT_EQ(control->ForeColorFooter(), 255);
    EXPECT_EQ(control->PaperWidth(), 15);
    EXPECT_EQ(control->MarginLeft(), 3);
    // PaperHeight was never set, so it must come back at its default rather than be lost or
    // zeroed.
    EXPECT_EQ(control->PaperHeight(), 29);
}

// What the form holds: paper, margin, enumerations by name, a font and a colour.
void expectFormProperties(varoreport* control)
{
    // An ASSERT in a void helper returns only from this function, so a null control skips the
    // checks below and the calling test still finishes, marked failed.
    ASSERT_TRUE(control);
    EXPECT_EQ(control->PaperWidth(), 15);
    EXPECT_EQ(control->PaperHeight(), 29);
    EXPECT_EQ(control->MarginLeft(), 3);
    EXPECT_EQ(control->Orientation(), OLandscape);
    EXPECT_EQ(control->BorderStyle(), BSNone);
    EXPECT_EQ(control->ZoomFactor(), EZF50);
    EXPECT_EQ(control->FontHeader().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(control->FontHeader().pointSize(), 14);
    EXPECT_TRUE(control->FontHeader().bold());
    EXPECT_TRUE(control->FontHeader().italic());
    EXPECT_EQ(control->ForeColorFooter(), 255);
}

TEST_F(DesignerPlugin, AFormFileLoadsThroughThePlugin)
{
    QFormBuilder builder;
    builder.setPluginPath({QFileInfo(QStringLiteral(VARO_PLUGIN_FILE)).absolutePath()});
    // Unlike the round trip, the XML here comes from the form file named at build time, not from a
    // save in this process.
    QFile file(QStringLiteral(VARO_FORM_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> form(builder.load(&file));
    ASSERT_TRUE(form) << qPrintable(builder.errorString());
    // findChild yields null when no report1 exists, which expectFormProperties reports as a
    // failure.
    expectFormProperties(form->findChild<varoreport*>(QStringLiteral("report1")));
}

TEST_F(DesignerPlugin, AFormBuiltThroughUicShowsItsProperties)
{
    QWidget form;
    Ui::ReportForm ui;
    // No plugin is involved: the uic-generated setupUi constructs the control itself and applies
    // the form's properties, and the form's report1 becomes the ui.report1 member.
    ui.setupUi(&form);
    expectFormProperties(ui.report1);
}

} // namespace
