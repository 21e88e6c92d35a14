// A form made in Designer with the widget on it, compiled by uic: the values set there arrive.

#include "alphaimage/alphaimage.h"
#include "ui_designer_form.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(DesignerForm, UicBuildsTheWidgetWithItsProperties) {
    QWidget form;
    Ui::CardForm ui;
    ui.setupUi(&form);
    alphaimage::AlphaImage& card = *ui.card;

    EXPECT_EQ(card.MaskColor(), 0x00302010);  // chosen as red 16, green 32, blue 48
    EXPECT_TRUE(card.AutoRedraw());
    EXPECT_EQ(card.Opacity(), 0.75f);
    EXPECT_EQ(card.Rotation(), 15.0f);
    EXPECT_EQ(card.Zoom(), 2.0f);
    EXPECT_FALSE(card.Stretch());  // left at its default in the form

    // The picture named in the form was loaded and sized the widget at the form's zoom.
    ASSERT_TRUE(card.Picture()) << card.errorString().toStdString();
    const QImage leader(QStringLiteral(":/designer_form/leader.png"));
    ASSERT_FALSE(leader.isNull());
    EXPECT_EQ(card.image().convertToFormat(QImage::Format_ARGB32),
              leader.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(card.size(), leader.size() * 2);
}

}  // namespace
