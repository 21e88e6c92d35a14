// A button that leaves its caption out of paints that cannot reach it must still show exactly
// what QPushButton shows, however its paint is cut; held back at a click, its paint must still
// come.
#include "widgets/captionbutton.h"

#include <QBackingStore>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace taviro {
namespace {

QImage& Surface(QWidget& window) {
    return *static_cast<QImage*>(window.backingStore()->paintDevice());
}

// The button's pixels on its window's surface, as the last paint left them.
QImage Shown(QPushButton& button) {
    return Surface(*button.window()).copy(QRect(button.pos(), button.size()));
}

// Bold captions as the table's buttons have them, over a window of a colour of its own.
void Dress(QWidget& window, QPushButton& button, int top) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(20, 30, 60));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    button.setText(QStringLiteral("Сброс руки+"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    button.setFont(font);
    button.setGeometry(10, top, 127, 37);
}

// Shown and active, as the table is when a player clicks.
bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

struct Look {
    const char* name;
    std::function<void(QPushButton&)> apply;
};

const Look kLooks[] = {
    {"plain", [](QPushButton&) {}},
    {"pressed", [](QPushButton& b) { b.setDown(true); }},
    {"disabled", [](QPushButton& b) { b.setEnabled(false); }},
    {"focused", [](QPushButton& b) { b.setFocus(); }},
    {"short caption", [](QPushButton& b) { b.setText(QStringLiteral("Ход")); }},
};

TEST(CaptionButton, PaintsWhatQPushButtonPaints) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        QWidget window;
        window.resize(160, 110);
        CaptionButton kept(&window);
        QPushButton plain(&window);
        Dress(window, kept, 10);
        Dress(window, plain, 60);
        ASSERT_TRUE(ShowActive(window));
        look.apply(kept);
        look.apply(plain);
        window.repaint();
        const QImage shown = Shown(kept);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown, Shown(plain));
    }
}

// Every row and every column painted alone, over pixels spoiled beforehand, must come out as in
// a paint of the whole button: a caption left out where it would have inked shows here.
TEST(CaptionButton, APaintOfAnyRowOrColumnAloneShowsTheCaptionWhereItInks) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        QWidget window;
        window.resize(160, 60);
        CaptionButton button(&window);
        Dress(window, button, 10);
        ASSERT_TRUE(ShowActive(window));
        look.apply(button);
        window.repaint();
        const QImage whole = Shown(button);
        ASSERT_FALSE(whole.isNull());
        std::vector<QRect> strips;
        for (int y = 0; y < button.height(); ++y) {
            strips.emplace_back(0, y, button.width(), 1);
        }
        for (int x = 0; x < button.width(); ++x) {
            strips.emplace_back(x, 0, 1, button.height());
        }
        int wrong = 0;
        for (const QRect& strip : strips) {
            QPainter(&Surface(window)).fillRect(strip.translated(button.pos()), Qt::magenta);
            button.repaint(strip);
            if (Shown(button).copy(strip) != whole.copy(strip)) {
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The button comes up in the paint of what its click changed, whether the click came by mouse or
// by key, and before a message box the click opens.
TEST(CaptionButton, ComesUpWithTheClicksPaintAndBeforeAMessageBoxItOpens) {
    QWidget window;
    window.resize(160, 60);
    CaptionButton button(&window);
    Dress(window, button, 10);
    ASSERT_TRUE(ShowActive(window));
    button.setFocus();
    window.repaint();
    const QImage raised = Shown(button);
    button.setDown(true);
    window.repaint();
    ASSERT_NE(Shown(button), raised);  // the pressed look tells itself apart
    button.setDown(false);

    bool openBox = false;
    QImage underBox;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (openBox) {
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Конец игры"), QStringLiteral("x"),
                            QMessageBox::Ok, &window);
            QTimer::singleShot(50, &box, [&] {
                underBox = Shown(button);
                box.accept();
            });
            box.exec();
        }
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(button), raised) << "by mouse";
    QTest::keyClick(&button, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(button), raised) << "by key";
    openBox = true;
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(underBox, raised) << "under a message box";
}

}  // namespace
}  // namespace taviro
