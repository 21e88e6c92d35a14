// The table played from the keyboard, and what a screen reader is told of it.
#include "key_player.h"
#include "table_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <vector>

namespace taviro::testing {
namespace {

TEST(TableKeys, AWholeGameToItsEndBoxByKeysAlone) {
    TableDriver t(11);
    KeyPlayer player(t);
    QString title;
    QString text;
    // The end box is closed with Enter as well.
    QTimer boxWatch;
    boxWatch.setInterval(10);
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            boxWatch.stop();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    boxWatch.start();
    QTimer::singleShot(0, [&] {
        for (int moves = 0; moves < 3000 && player.Step(); ++moves) {
        }
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_TRUE(t.Form().Ended());
    EXPECT_EQ(title, "Конец игры");
    EXPECT_TRUE(text.startsWith(QStringLiteral("Вы набрали") +
                                QString::fromStdString(NumberText(Score(t.State())))));
    EXPECT_GT(Score(t.State()), 0);  // not a game of discards alone
    EXPECT_GT(player.lookAheads(), 0);
}

TEST(TableKeys, FocusStartsOnTheHandAndTabStepsRowByRow) {
    TableDriver t(1);
    EXPECT_EQ(FocusName(), "LBCard(1)");
    EXPECT_EQ(t.Find("Text1")->focusPolicy(), Qt::ClickFocus);

    // Arrows move within the hand and stop at its ends.
    Press(Qt::Key_Left);
    EXPECT_EQ(FocusName(), "LBCard(1)");
    for (int k = 2; k <= 5; ++k) {
        Press(Qt::Key_Right);
        EXPECT_EQ(FocusName(), QStringLiteral("LBCard(%1)").arg(k));
    }
    Press(Qt::Key_Right);
    EXPECT_EQ(FocusName(), "LBCard(5)");

    // Tab: the deck, the right column (its disabled draw button skipped), the rules, and round
    // to the hand past the empty line and the closed look-ahead; Shift+Tab goes back.
    const std::vector<QString> round = {"Image1", "CMDDeclineALL", "CMDRules", "LBCard(1)"};
    for (const QString& next : round) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), next);
    }
    Press(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab));
    EXPECT_EQ(FocusName(), "CMDRules");
    Press(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab));
    Press(Qt::Key_Down);
    EXPECT_EQ(FocusName(), "CMDDeclinePLUS");
}

TEST(TableKeys, FocusGoesWhereThePlayerActsNext) {
    // A hand that holds a card opening the look-ahead in slot 2 and a soldier elsewhere.
    const uint64_t seed = FindSeed([](const GameState& s) {
        return OpensLookAhead(KindInSlot(s, 2)) && KindInSlot(s, 4) == Soldier;
    });
    ASSERT_NE(seed, 0u);
    TableDriver t(seed);

    Press(Qt::Key_4);  // a digit selects, and the focus goes to the selected card
    EXPECT_EQ(t.State().SelectedSlot, 4);
    EXPECT_EQ(FocusName(), "LBCard(4)");
    EXPECT_TRUE(t.Find("CMDActive")->isVisible());
    Press(Qt::Key_Return);  // Enter on the selected card plays it, as a second click does
    EXPECT_EQ(t.State().PlayTop, 2);
    if (t.State().Turn == PlayPending) {
        EXPECT_EQ(FocusName(), "LBCard(4)");  // the slot the player was on
    } else {
        EXPECT_EQ(FocusName(), "CMDEnemy");  // the card drawn was an event
        return;
    }

    // The look-ahead: focus on its first card, Enter picks, the frame follows the shifted card.
    Press(Qt::Key_2);
    Press(Qt::Key_N);
    ASSERT_EQ(t.State().Turn, LookAhead);
    EXPECT_EQ(FocusName(), "LBDeck(1)");
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    EXPECT_EQ(t.State().LookPick, 2);
    EXPECT_EQ(FocusName(), "LBDeck(2)");
    QWidget* frame = t.Find("FocusFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), t.Find("LBDeck", 2)->geometry().adjusted(-5, -5, 5, 5));
    // In front of every other control.
    EXPECT_EQ(t.Form().children().last(), frame);
}

TEST(TableKeys, EventsAndDrawsTakeTheFocusToTheirButtons) {
    TableDriver t(7);
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) { return s.Turn == EventPending; }));
    t.Click("LBCard", 1);  // a mouse click moves the focus as a key does
    EXPECT_EQ(FocusName(), "CMDEnemy");
    // Return alone: the keypad Enter is left to a screen reader, outside a focused control.
    EXPECT_TRUE(t.Find("CMDEnemy")->toolTip().endsWith(QStringLiteral("(Return)")));
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) { return s.Turn == DrawPending; }));
    EXPECT_EQ(FocusName(), "CMD_Draw");
    Press(Qt::Key_T);
    EXPECT_NE(t.State().Turn, DrawPending);
}

TEST(TableKeys, TheLogBoxKeepsTheKeysTypedIntoIt) {
    TableDriver t(1);
    auto* log = t.Find<QPlainTextEdit>("Text1");
    t.Click(log);
    ASSERT_EQ(Focused(), log);
    const GameState before = t.State();
    QTest::keyClicks(log, QStringLiteral("3ar"));
    EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral("3ar")));
    EXPECT_EQ(t.State(), before);
}

QString Said(QWidget* control, QAccessible::Text what) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face != nullptr ? face->text(what) : QString();
}

TEST(TableScreenReader, CardsDeckBannersAndButtonsAreNamedAfterEveryRedraw) {
    const uint64_t seed = FindSeed([](const GameState& s) { return KindInSlot(s, 3) == Soldier; });
    TableDriver t(seed);
    const GameState& s = t.State();
    const Card card = s.Cards[static_cast<size_t>(HandSlots(s, 3))];
    const QString clan = QStringLiteral("клан %1 «").arg(card.Clan);
    EXPECT_TRUE(
        Said(t.Find("LBCard", 3), QAccessible::Name).startsWith(QStringLiteral("Солдат, ") + clan))
        << Said(t.Find("LBCard", 3), QAccessible::Name).toStdString();
    EXPECT_TRUE(
        Said(t.Find("LBCard", 3), QAccessible::Name).endsWith(QStringLiteral("», рука, карта 3")));
    EXPECT_TRUE(
        Said(t.Find("LBCard", 3), QAccessible::Description).contains(QStringLiteral("три карты")));
    // The tooltip tells the clan by its sign as well as its number.
    EXPECT_TRUE(t.Find("LBCard", 3)->toolTip().startsWith(QStringLiteral("Солдат, ") + clan));
    EXPECT_EQ(Said(t.Find("Image1"), QAccessible::Name), "Колода: осталось 95 карт");
    EXPECT_EQ(Said(t.Find("LBScore"), QAccessible::Name), "Счёт: 0 баллов");
    EXPECT_EQ(Said(t.Find("Iclan", 4), QAccessible::Name),
              "Знамёна, клан 2 «Две черты»: осталось 3 цели");
    EXPECT_EQ(Said(t.Find("CMDActive"), QAccessible::Name), "«А» — сыграть карту");
    EXPECT_TRUE(
        Said(t.Find("CMDActive"), QAccessible::Description).contains(QStringLiteral("(A)")));

    // After a play: the card is on the line, the deck has one card fewer, the names follow.
    t.Click("LBCard", 3);
    EXPECT_TRUE(Said(t.Find("LBCard", 3), QAccessible::Name).endsWith(QStringLiteral(", выбрана")));
    t.Click(QStringLiteral("CMDActive"));
    EXPECT_TRUE(
        Said(t.Find("LBPlay", 1), QAccessible::Name).startsWith(QStringLiteral("Солдат, ") + clan));
    EXPECT_TRUE(
        Said(t.Find("LBPlay", 1), QAccessible::Name).endsWith(QStringLiteral("линия, карта 1")));
    ASSERT_EQ(s.CardTotal - s.DrawPos, 94);
    EXPECT_EQ(Said(t.Find("Image1"), QAccessible::Name), "Колода: осталось 94 карты");
}

std::vector<QAccessible::Event> g_events;
QObject* g_eventObject = nullptr;
QString g_inserted;

void RecordEvent(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextInserted) {
        g_events.push_back(event->type());
        g_eventObject = event->object();
        g_inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    }
}

// Switches Qt's accessibility on as a screen reader would, through the platform layer (the
// offscreen platform has no screen reader to do it), and records the events.
TEST(TableScreenReader, ANewLogLineIsAnnounced) {
    TableDriver t(1);
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(true);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(RecordEvent);
    g_events.clear();
    t.Form().DebugTxt(QStringLiteral("Цель клана захвачена!"));
    QAccessible::installUpdateHandler(previous);
    platform->setActive(false);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_eventObject, t.Find("Text1"));
    // The line as a screen reader gets it; the line break is the document's own separator.
    EXPECT_TRUE(g_inserted.startsWith(QStringLiteral(">Цель клана захвачена!")))
        << g_inserted.toStdString();
}

TEST(TableRules, F1OpensTheRulesOverAWaitingGameAndEscapeClosesThem) {
    TableDriver t(1);
    const GameState before = t.State();
    Press(Qt::Key_F1);
    auto* rules = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(rules, nullptr);
    auto* page = rules->findChild<QTextEdit*>(QStringLiteral("RulesPage"));
    ASSERT_NE(page, nullptr);
    const QString text = page->toPlainText();
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(KindNames[static_cast<size_t>(kind)].data())))
            << KindNames[static_cast<size_t>(kind)];
    }
    for (const int16_t score : {int16_t{0}, int16_t{9}, int16_t{12}}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(Verdict(score).data()))) << score;
    }
    // Keys while the rules are open do not reach the game.
    QTest::keyClick(page, Qt::Key_1);
    EXPECT_EQ(t.State(), before);
    QTest::keyClick(page, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(t.State(), before);
}

TEST(TableRules, TheRulesButtonStandsClearOfEveryControlInEveryState) {
    TableDriver t(11);
    KeyPlayer player(t);  // it opens the look-ahead, which the mouse driver never does
    QWidget* rules = t.Find("CMDRules");
    int looked = 0;
    std::vector<TurnState> seen;
    MessageBoxCloser closer;
    QTimer::singleShot(0, [&] {
        do {
            ++looked;
            if (std::find(seen.begin(), seen.end(), t.State().Turn) == seen.end()) {
                seen.push_back(t.State().Turn);
            }
            for (QObject* child : t.Form().children()) {
                auto* other = qobject_cast<QWidget*>(child);
                if (other != nullptr && other != rules && other->isVisible() &&
                    other->objectName() != QLatin1String("FocusFrame")) {
                    EXPECT_FALSE(other->geometry().intersects(rules->geometry()))
                        << other->objectName().toStdString();
                }
            }
            EXPECT_TRUE(rules->isVisible());
        } while (player.Step());
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(99); });
    QApplication::exec();
    EXPECT_GT(looked, 50);
    EXPECT_EQ(seen.size(), 4u);  // every Turn the game has
}

}  // namespace
}  // namespace taviro::testing
