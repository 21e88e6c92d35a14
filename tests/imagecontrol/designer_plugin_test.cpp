// The Designer plugin as Designer loads it: a plugin file whose one instance names the widget,
// places it in the widget box and creates a working one.

#include <QMetaProperty>
#include <QPluginLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DesignerPlugin, LoadsAndOffersTheWidget) {
    QPluginLoader loader(QStringLiteral(ALPHAIMAGE_DESIGNER_PLUGIN_FILE));
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(),
              QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetInterface"));
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(instance);
    ASSERT_NE(plugin, nullptr);

    EXPECT_EQ(plugin->name(), QStringLiteral("alphaimage::AlphaImage"));
    EXPECT_EQ(plugin->group(), QStringLiteral("AlphaImage"));
    EXPECT_EQ(plugin->includeFile(), QStringLiteral("alphaimage/alphaimage.h"));
    EXPECT_FALSE(plugin->icon().isNull());
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_TRUE(plugin->domXml().contains(QStringLiteral("class=\"alphaimage::AlphaImage\"")));

    // The widget it makes is the library's, with its properties ready for the property editor.
    QWidget form;
    QWidget* widget = plugin->createWidget(&form);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), "alphaimage::AlphaImage");
    const QMetaObject* meta = widget->metaObject();
    for (const char* name :
         {"MaskColor", "AutoRedraw", "Opacity", "Rotation", "Zoom", "Stretch", "PictureFile"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        EXPECT_TRUE(property.isDesignable() && property.isWritable()) << name;
    }
    EXPECT_EQ(widget->property("MaskColor").toInt(), 0x00FF00FF);
    ASSERT_TRUE(widget->setProperty("Opacity", 0.5));
    EXPECT_EQ(widget->property("Opacity").toDouble(), 0.5);
}

}  // namespace
