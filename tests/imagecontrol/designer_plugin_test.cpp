// The Designer plugin as Designer loads it: a plugin file whose one instance names the widget,
// places it in the widget box and creates a working one.

#include <QColor>
#include <QMetaProperty>
#include <QPixmap>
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
         {"maskColor", "autoRedraw", "opacity", "rotation", "zoom", "stretch", "pixmap"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        EXPECT_TRUE(property.isDesignable() && property.isWritable()) << name;
    }
    // The types Designer offers its colour picker and its resource and file chooser for.
    EXPECT_EQ(meta->property(meta->indexOfProperty("maskColor")).metaType(),
              QMetaType::fromType<QColor>());
    EXPECT_EQ(meta->property(meta->indexOfProperty("pixmap")).metaType(),
              QMetaType::fromType<QPixmap>());
    EXPECT_EQ(widget->property("maskColor").value<QColor>(), QColor(255, 0, 255));
    ASSERT_TRUE(widget->setProperty("opacity", 0.5));
    EXPECT_EQ(widget->property("opacity").toDouble(), 0.5);
    // What the property editor shows after a write stays within 0 to 1.
    widget->setProperty("opacity", 1.5);
    EXPECT_EQ(widget->property("opacity").toDouble(), 1.0);
    widget->setProperty("opacity", -0.5);
    EXPECT_EQ(widget->property("opacity").toDouble(), 0.0);
}

}  // namespace
