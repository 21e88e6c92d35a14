// The demo's --set list: good lists give their settings in order; a bad one gives an error that
// names the property and the value.

#include "demosettings.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoSettings, GoodListsGiveTheirValuesInOrder) {
    const DemoSettings parsed = ParseDemoSettings(
        QStringLiteral("Opacity=0.5, Zoom=-3,Rotation=30,Stretch=1,MaskColor=0x00FF00,"
                       "AutoRedraw=0,MaskColor=-1"));
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    ASSERT_EQ(parsed.settings.size(), 7u);
    EXPECT_EQ(parsed.settings[0].property, QStringLiteral("Opacity"));
    EXPECT_EQ(parsed.settings[0].value.toDouble(), 0.5);
    EXPECT_EQ(parsed.settings[1].value.toDouble(), -3.0);  // a negative zoom draws mirrored size
    EXPECT_EQ(parsed.settings[3].value, QVariant(true));
    EXPECT_EQ(parsed.settings[4].value, QVariant(0x00FF00));
    EXPECT_EQ(parsed.settings[6].value, QVariant(-1));
    EXPECT_TRUE(ParseDemoSettings(QString()).settings.empty());
}

TEST(DemoSettings, BadSettingsNameThePropertyAndTheValue) {
    const struct {
        const char* text;
        const char* named;  // what the message must contain
    } cases[] = {
        {"Opacity=abc", "Opacity: «abc»"},
        {"Opacity=1.5", "Opacity: «1.5»"},
        {"Opacity=nan", "Opacity: «nan»"},
        {"Zoom=9", "Zoom: «9»"},
        {"Rotation=1e9", "Rotation: «1e9»"},
        {"Stretch=yes", "Stretch: «yes»"},
        {"MaskColor=0x1000000", "MaskColor: «0x1000000»"},
        {"MaskColor=-2", "MaskColor: «-2»"},
        {"Zoom=2,Bogus=1", "«Bogus»"},
        {"Opacity", "«Opacity»"},
        {"Zoom=", "Zoom: «»"},
    };
    for (const auto& c : cases) {
        const DemoSettings parsed = ParseDemoSettings(QString::fromUtf8(c.text));
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.named)))
            << c.text << " -> " << parsed.error.toStdString();
    }
}

}  // namespace
