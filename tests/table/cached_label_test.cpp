// A label that paints from kept pixels must show exactly what QLabel shows, and stop showing a
// look the moment the label changes.
#include "widgets/cachedlabel.h"

#include <QApplication>
#include <QBackingStore>
#include <QFont>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace taviro {
namespace {

// A card caption as the table shows it.
void Dress(QLabel& label) {
    label.setText(QStringLiteral("Самурай"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    label.setFont(font);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, QColor(200, 230, 160));
    // Text that tells an active window from an inactive one.
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(120, 0, 0));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 120));
    label.setPalette(palette);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setIndent(0);
    label.setGeometry(10, 10, 120, 180);
}

// The label as its window shows it, painted with the rest of the window (one painter goes from
// widget to widget) on the window's surface, where its kept pixels are used.
QImage Painted(QLabel& label) {
    label.window()->repaint();
    const auto* surface = static_cast<const QImage*>(label.window()->backingStore()->paintDevice());
    const qreal ratio = surface->devicePixelRatio();
    return surface->copy(
        QRect((QPointF(label.pos()) * ratio).toPoint(), (QSizeF(label.size()) * ratio).toSize()));
}

struct Change {
    const char* name;
    std::function<void(QLabel&)> apply;
};

TEST(CachedLabel, PaintsWhatQLabelPaintsThroughEveryChange) {
    QWidget window;
    window.resize(300, 200);
    CachedLabel kept(&window);
    QLabel plain(&window);
    Dress(kept);
    Dress(plain);
    plain.move(150, 10);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Another window, to take the activation from the labels' window.
    QWidget other;
    other.setGeometry(400, 0, 50, 50);
    const Change changes[] = {
        {"nothing", [](QLabel&) {}},
        {"text", [](QLabel& l) { l.setText(QStringLiteral("Ниндзя")); }},
        {"colour",
         [](QLabel& l) {
             QPalette p = l.palette();
             p.setColor(QPalette::Window, QColor(250, 190, 120));
             l.setPalette(p);
         }},
        {"font",
         [](QLabel& l) {
             QFont f = l.font();
             f.setPointSizeF(12);
             l.setFont(f);
         }},
        {"size", [](QLabel& l) { l.resize(100, 150); }},
        {"frame", [](QLabel& l) { l.setFrameStyle(QFrame::NoFrame); }},
        {"alignment", [](QLabel& l) { l.setAlignment(Qt::AlignLeft | Qt::AlignBottom); }},
        {"back to the first text", [](QLabel& l) { l.setText(QStringLiteral("Самурай")); }},
        {"window no longer active",
         [&other](QLabel&) {
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
        {"disabled", [](QLabel& l) { l.setEnabled(false); }},
    };
    for (const Change& change : changes) {
        change.apply(kept);
        change.apply(plain);
        const QImage expected = Painted(plain);
        // The paint that keeps a new look, then one from the kept pixels.
        EXPECT_EQ(Painted(kept), expected) << "first paint after " << change.name;
        EXPECT_EQ(Painted(kept), expected) << "kept paint after " << change.name;
    }
}

// Labels that show the window through themselves cannot be kept: what lies under them changes.
TEST(CachedLabel, SeeThroughLabelsPaintAsQLabel) {
    QWidget window;
    window.resize(300, 200);
    window.setAutoFillBackground(true);
    CachedLabel kept(&window);
    QLabel plain(&window);
    for (QLabel* label : {static_cast<QLabel*>(&kept), &plain}) {
        Dress(*label);
        label->setAutoFillBackground(false);
    }
    plain.move(150, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const QColor under : {QColor(Qt::red), QColor(Qt::blue)}) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, under);
        window.setPalette(palette);
        window.repaint();
        EXPECT_EQ(Painted(kept), Painted(plain)) << under.name().toStdString();
    }
}

}  // namespace
}  // namespace taviro
