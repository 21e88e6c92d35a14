// Mouse reports and the clicks AlphaImage makes from them, driven through Qt's event delivery.

#include "alphaimage/propertybag.h"
#include "alphaimage_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// An 20 x 10 widget holding a picture that is fully transparent on its left half.
struct Mouse {
    // Declared before window, so it is destroyed after it: the window deletes its child image,
    // which was handed this object's address.
    RecordingSite site;
    QWidget window;
    // Owned by window through Qt's parent link, so it is not deleted here.
    AlphaImage* image = nullptr;
    QStringList events;
    // Both hooks start as do-nothing functions because the slots call them unconditionally, and
    // calling an empty std::function throws. A test replaces one to change the button through the
    // reference.
    std::function<void(int16_t&)> onDown = [](int16_t&) {};
    std::function<void(int16_t&)> onUp = [](int16_t&) {};

    Mouse() {
        window.resize(60, 40);
        image = new AlphaImage(&window, &site);
        image->setGeometry(10, 10, 20, 10);
        image->ReadProperties(VariantPropertyBag());
        QImage picture = filled(20, 10, 0xFFFF0000);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) picture.setPixel(x, y, 0);
        image->SetPicture(iconPicture(picture));
        window.show();
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Builds one log entry from a signal's arguments, such as "Down 1 0 15,5" for button 1,
        // shift 0, at 15,5. Whole coordinates print without a decimal point, so the expected
        // strings can use plain integers.
        auto report = [this](const char* name, int16_t button, int16_t shift, float x, float y) {
            events << QStringLiteral("%1 %2 %3 %4,%5")
                          .arg(name)
                          .arg(button)
                          .arg(shift)
                          .arg(double(x))
                          .arg(double(y));
        };
        // Direct slots run inside the emit, so a value written through b is there for the emitter
        // to read once the signal returns.
        const auto direct = Qt::DirectConnection;
        // The slots capture this, so a Mouse must stay at one address while its image lives.
        QObject::connect(
            image, &AlphaImage::MouseDown, image,
            [=, this](int16_t& b, int16_t& s, float x, float y) {
                // Logged before the hook runs, so the entry shows the button as reported, not as
                // the handler leaves it.
                report("Down", b, s, x, y);
                onDown(b);
            },
            direct);
        QObject::connect(
            image, &AlphaImage::MouseUp, image,
            [=, this](int16_t& b, int16_t& s, float x, float y) {
                report("Up", b, s, x, y);
                onUp(b);
            },
            direct);
        QObject::connect(
            image, &AlphaImage::MouseMove, image,
            [=](int16_t& b, int16_t& s, float x, float y) { report("Move", b, s, x, y); }, direct);
        QObject::connect(
            image, &AlphaImage::Click, image, [this] { events << "Click"; }, direct);
        QObject::connect(
            image, &AlphaImage::DblClick, image, [this] { events << "DblClick"; }, direct);
        QObject::connect(
            image, &AlphaImage::ContextMenu, image, [this] { events << "ContextMenu"; }, direct);
    }

    void press(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(image, button, keys, at);
    }
    // Releases carry no modifier keys, which is why an Up after a shifted press still shows shift
    // 0.
    void release(Qt::MouseButton button, QPoint at) { QTest::mouseRelease(image, button, {}, at); }
};

TEST(Mouse, PressAndReleaseSequences) {
    // In the opaque right half of the picture, in the image's own pixel coordinates.
    const QPoint in(15, 5);
    const struct {
        const char* name;
        std::function<void(Mouse&)> act;
        QStringList expected;
    } rows[] = {
        {"left click inside",
         [&](Mouse& m) {
             m.press(Qt::LeftButton, in);
             m.release(Qt::LeftButton, in);
         },
         {"Down 1 0 15,5", "Up 1 0 15,5", "Click"}},
        {"a click on fully transparent pixels still counts",
         [](Mouse& m) {
             m.press(Qt::LeftButton, {2, 2});
             m.release(Qt::LeftButton, {2, 2});
         },
         {"Down 1 0 2,2", "Up 1 0 2,2", "Click"}},
        {"dragged outside",
         [&](Mouse& m) {
             m.press(Qt::LeftButton, in);
             // Beyond the right edge and above the top: the release is still reported, with its
             // negative y, but makes no Click.
             m.release(Qt::LeftButton, {25, -3});
         },
         {"Down 1 0 15,5", "Up 1 0 25,-3"}},
        {"released on the right edge",
         [&](Mouse& m) {
             m.press(Qt::LeftButton, in);
             // The widget covers x 0 to 19, so 20 is the first column outside.
             m.release(Qt::LeftButton, {20, 5});
         },
         {"Down 1 0 15,5", "Up 1 0 20,5"}},
        {"released on the bottom edge",
         [&](Mouse& m) {
             m.press(Qt::LeftButton, in);
             // Likewise y 10 is the first row outside, while x 3 is well within.
             m.release(Qt::LeftButton, {3, 10});
         },
         {"Down 1 0 15,5", "Up 1 0 3,10"}},
        {"right click",
         [&](Mouse& m) {
             m.press(Qt::RightButton, in);
             m.release(Qt::RightButton, in);
         },
         {"Down 2 0 15,5", "Up 2 0 15,5", "ContextMenu"}},
        {"middle click",
         [&](Mouse& m) {
             m.press(Qt::MiddleButton, in);
             m.release(Qt::MiddleButton, in);
         },
         {"Down 4 0 15,5", "Up 4 0 15,5"}},
        {"a right press replaces the left one",
         [&](Mouse& m) {
             m.press(Qt::LeftButton, in);
             m.press(Qt::RightButton, in);
             // The right press came last, so this left release no longer matches the remembered
             // button and gives neither Click nor ContextMenu.
             m.release(Qt::LeftButton, in);
         },
         {"Down 1 0 15,5", "Down 2 0 15,5", "Up 1 0 15,5"}},
        {"shift, control and alt",
         [&](Mouse& m) {
             // The three modifiers are separate bits that add up to 7.
             m.press(Qt::LeftButton, in, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
             m.release(Qt::LeftButton, in);
         },
         {"Down 1 7 15,5", "Up 1 0 15,5", "Click"}},
        {"MouseUp handler cancels with -1",
         [&](Mouse& m) {
             m.onUp = [](int16_t& b) { b = -1; };
             m.press(Qt::LeftButton, in);
             m.release(Qt::LeftButton, in);
             // The press stays remembered: the next release inside clicks.
             m.onUp = [](int16_t&) {};
             // No new press comes before this release, so its Click can only stem from the one
             // made before the cancelled release.
             m.release(Qt::LeftButton, in);
         },
         {"Down 1 0 15,5", "Up 1 0 15,5", "Up 1 0 15,5", "Click"}},
        {"MouseDown handler clears the button",
         [&](Mouse& m) {
             // With the button set to 0 the left release finds no matching press: Up is reported,
             // Click is not.
             m.onDown = [](int16_t& b) { b = 0; };
             m.press(Qt::LeftButton, in);
             m.release(Qt::LeftButton, in);
         },
         {"Down 1 0 15,5", "Up 1 0 15,5"}},
        {"double click inside",
         [&](Mouse& m) {
             m.press(Qt::LeftButton, in);
             m.release(Qt::LeftButton, in);
             // Sends just the double-click event to the widget, so no second Down is logged. It
             // still counts as a press, since the release after it clicks.
             QTest::mouseDClick(m.image, Qt::LeftButton, {}, in);
             m.release(Qt::LeftButton, in);
         },
         {"Down 1 0 15,5", "Up 1 0 15,5", "Click", "DblClick", "Up 1 0 15,5", "Click"}},
    };
    for (const auto& row : rows) {
        // A fresh widget for each row, so that no remembered press, hook or logged event carries
        // over.
        Mouse m;
        row.act(m);
        EXPECT_EQ(m.events, row.expected) << row.name << ": " << m.events.join(" | ").toStdString();
    }
}

TEST(Mouse, MoveReportsTheHeldButtonsInTheContainersUnit) {
    Mouse m;
    m.site.units = QStringLiteral("Twip");
    // The notice carries only the property's name, so the new unit must already be in the site.
    m.image->AmbientChanged(QStringLiteral("ScaleUnits"));
    m.press(Qt::LeftButton, {4, 2});
    // Built by hand to hold two buttons at once: left 1 plus right 2 gives the 3 in the log,
    // although only left was pressed before.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 3), m.image->mapToGlobal(QPointF(6, 3)),
                     Qt::NoButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(m.image, &move);
    // Still judged inside on pixels, whatever the unit.
    m.release(Qt::LeftButton, {19, 9});
    // One pixel is 15 units here, so 4,2 becomes 60,30 and the last pixel inside, 19,9, becomes
    // 285,135. Testing those converted numbers against the 20 x 10 size would lose the Click.
    EXPECT_EQ(m.events,
              QStringList({"Down 1 0 60,30", "Move 3 0 90,45", "Up 1 0 285,135", "Click"}));
}

}  // namespace
