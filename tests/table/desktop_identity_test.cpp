// The window icon comes from pictures built into the program, so it shows even when the game runs
// from its build folder with no icon theme installed.
#include "startup/desktopidentity.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(DesktopIdentity, WindowIconHasEachSmallSizeDrawnWithSeeThroughCorners) {
    const QIcon icon = taviro::GameIcon();
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(picture.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255);
    }
}
