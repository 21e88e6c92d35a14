// The table opens centred as the player sees it, title bar and frame included. Needs an X server
// with a window manager (tests/table/under-openbox provides both): the offscreen platform draws no
// frames, so there the client area and the frame are one.
#include "table_driver.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>
#include <cstdlib>

namespace {

bool FrameCentred(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QPoint centre = window.screen()->availableGeometry().center();
    return frame.size() != window.size() && std::abs(frame.center().x() - centre.x()) <= 1 &&
           std::abs(frame.center().y() - centre.y()) <= 1;
}

}  // namespace

TEST(WindowFrame, TableOpensWithItsFrameCentredOnTheScreen) {
    taviro::testing::TableDriver driver(1);
    QWidget& window = driver.Form();
    window.show();
    const bool centred = QTest::qWaitFor([&] { return FrameCentred(window); }, 10000);
    // Whatever moves it later (the window manager settling, our own centring) must not undo it.
    QTest::qWait(300);
    const QRect frame = window.frameGeometry();
    ASSERT_GT(frame.height(), window.height()) << "no window manager framed the window";
    EXPECT_TRUE(centred && FrameCentred(window))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << "; client " << window.x() << "," << window.y() << "; screen "
        << window.screen()->availableGeometry().width() << "x"
        << window.screen()->availableGeometry().height();
}

int main(int argc, char* argv[]) {
    // A real X server: the test preset asks every Qt test for the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
