// The hint key on the real table: it frames a shown control whose tooltip gives the expected
// scores and how sure the advice is, and it leaves the game exactly as it was, log included.
#include "window/hint_key.h"
#include "advisor.h"
#include "moves.h"
#include "table_driver.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace taviro::testing {
namespace {

QWidget* HintedControl(Form1& form) {
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->toolTip().contains(QStringLiteral(": ожидается "))) return w;
    }
    return nullptr;
}

TEST(TableHint, TheKeyFramesTheAdvisedControlAndChangesNothing) {
    struct Case {
        const char* name;
        int key;
        bool selectFirst;  // a selected card: the hint may point at its buttons
    };
    for (const Case& c : {Case{"H", Qt::Key_H, false}, Case{"Russian Р", 0x0420, false},
                          Case{"H with a card selected", Qt::Key_H, true}}) {
        SCOPED_TRACE(c.name);
        TableDriver t(7);
        if (c.selectFirst) t.Click("LBCard", 1);
        auto* log = t.Find<QPlainTextEdit>(QStringLiteral("Text1"));
        log->setFocus();  // the key works wherever the focus is, and types nothing into the log
        const GameState before = t.State();
        const QString logBefore = log->toPlainText();

        // Sent as the keyboard delivers it; QTest spells only keys of the Latin alphabet.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString(QChar(c.key)));
        QApplication::sendEvent(log, &press);

        EXPECT_EQ(t.State(), before);
        EXPECT_EQ(log->toPlainText(), logBefore);
        QWidget* control = HintedControl(t.Form());
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(control->toolTip().contains(
            QRegularExpression(QStringLiteral("^.+: ожидается \\d+,\\d балла, (явно лучший ход|"
                                              "почти равный выбор)(, шанс взять все 12 целей — "
                                              "\\d+%)?; .+: \\d+,\\d$"))))
            << control->toolTip().toStdString();
        auto* frame = t.Find(QStringLiteral("HintFrame"));
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(frame->geometry().contains(control->geometry()));

        // A click on the table takes the hint away and gives the control its own tooltip back.
        const QString hint = control->toolTip();
        t.Click(QStringLiteral("LBScore"));
        EXPECT_FALSE(frame->isVisible());
        EXPECT_NE(control->toolTip(), hint);
        EXPECT_EQ(t.State(), before);
    }
}

// The advice says how sure it is, and names the chance of every goal only when it is worth naming.
TEST(TableHint, TheTextSaysHowSureTheAdviceIs) {
    TableDriver t(7);
    const GameState& s = t.State();
    const sim::ScoredMove play{{sim::MoveKind::Play, 1}, 9.24, 0.3, 200, 0.0};
    const sim::ScoredMove hand{{sim::MoveKind::DiscardHand}, 8.16, 0.3, 200, 0.0};
    const QString named = QString::fromStdString(sim::DescribeMove(s, play.move));
    struct Case {
        const char* name;
        std::vector<sim::ScoredMove> moves;
        bool clear;
        double lead;       // over the next best
        double victories;  // of the best move
        QString expected;
    };
    const Case cases[] = {
        {"clear",
         {play, hand},
         true,
         1.08,
         0.02,
         named + ": ожидается 9,2 балла, явно лучший ход; сброс руки: 8,2"},
        {"beyond chance but by little",
         {play, hand},
         true,
         0.2,
         0.02,
         named + ": ожидается 9,2 балла, почти равный выбор; сброс руки: 8,2"},
        {"close, with a fair chance of every goal",
         {play, hand},
         false,
         1.08,
         0.346,
         named + ": ожидается 9,2 балла, почти равный выбор, шанс взять все 12 целей — 35%; "
                 "сброс руки: 8,2"},
        {"a quarter of a point and one in ten are named",
         {play, hand},
         true,
         0.25,
         0.1,
         named + ": ожидается 9,2 балла, явно лучший ход, шанс взять все 12 целей — 10%; "
                 "сброс руки: 8,2"},
        {"the only move",
         {play},
         false,
         0.0,
         0.0,
         named + ": ожидается 9,2 балла, других ходов нет"},
    };
    for (const Case& c : cases) {
        sim::Advice advice;
        advice.moves = c.moves;
        advice.moves[0].victories = c.victories;
        advice.clear = c.clear;
        advice.lead = c.lead;
        EXPECT_EQ(HintKey::HintText(s, advice), c.expected) << c.name;
    }
}

// The hint must not pass for the focus frame, which may stand on the same control: its band is
// blue-green, not the focus's yellow, and it pulses.
TEST(TableHint, TheFrameIsBlueGreenAndPulses) {
    TableDriver t(7);
    QTest::keyClick(&t.Form(), Qt::Key_H);
    auto* frame = t.Find(QStringLiteral("HintFrame"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    const auto band = [frame] {
        return frame->grab().toImage().pixelColor(2, frame->height() / 2);
    };
    const QColor first = band();
    QTest::qWait(300);
    const QColor later = band();
    for (const QColor& c : {first, later}) {
        EXPECT_GT(c.blue(), 200) << c.name().toStdString();
        EXPECT_GT(c.blue(), c.red() + 40) << c.name().toStdString();
    }
    EXPECT_NE(first, later);
}

}  // namespace
}  // namespace taviro::testing
