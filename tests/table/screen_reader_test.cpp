// What a screen reader is told of the table, observed through Qt's accessibility events as a
// screen reader's bridge gets them: one announcement per key that says what the key did, a focus
// that moves once per key at most, the status and the hint on their keys, and a tree of one
// object per card under a frame named by the title.
#include "alphaimage/alphaimage.h"
#include "key_player.h"
#include "table_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace taviro::testing {
namespace {

// What one key press caused, as a screen reader hears it.
struct KeyHeard {
    QKeyCombination key;
    QStringList said;       // announcements, in order
    QStringList focusedOn;  // controls that took the focus, in order
    QStringList logLines;   // lines the key wrote into the log
};

// Switches accessibility on as a screen reader would (the offscreen platform has none to do it)
// and records what each key made the table say; one at a time.
class Listener {
public:
    explicit Listener(TableDriver& t) : t_(t) {
        current_ = this;
        platform_ = QGuiApplicationPrivate::platformIntegration()->accessibility();
        platform_->setActive(true);
        previous_ = QAccessible::installUpdateHandler(&Listener::Record);
        focus_ =
            QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
                if (now != nullptr && !keys.empty()) keys.back().focusedOn << now->objectName();
            });
        BeforeEachKey() = [this](QKeyCombination key) { StartKey(key); };
    }
    ~Listener() {
        BeforeEachKey() = nullptr;
        QObject::disconnect(focus_);
        QAccessible::installUpdateHandler(previous_);
        platform_->setActive(false);
        current_ = nullptr;
    }

    // Starts the record of a key pressed by the test itself (KeyPlayer's keys start their own).
    void StartKey(QKeyCombination key) {
        EndKey();
        keys.push_back({key, {}, {}, {}});
        logBefore_ = Log();
    }
    // Closes the record of the last key with the lines it wrote.
    void EndKey() {
        if (keys.empty()) return;
        const QString added = Log().mid(logBefore_.size());
        keys.back().logLines = added.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
        for (QString& line : keys.back().logLines) {
            line = line.mid(1).simplified();  // without ">" and the line break
        }
        logBefore_ = Log();
    }

    std::vector<KeyHeard> keys;
    QStringList said;  // every announcement, whatever caused it
    // Every name a control was given, as "objectName: name", in order.
    QStringList renamed;
    int windowNameChanges = 0;
    QStringList unseenLabelEvents;

private:
    QString Log() const { return t_.Find<QPlainTextEdit>(QStringLiteral("Text1"))->toPlainText(); }

    static void Record(QAccessibleEvent* event) {
        Listener* self = current_;
        if (self == nullptr) return;
        if (event->type() == QAccessible::ObjectShow) {
            QAccessibleInterface* face = event->accessibleInterface();
            if (face != nullptr && face->role() == QAccessible::Notification) {
                const QString text = face->text(QAccessible::Name);
                self->said << text;
                if (!self->keys.empty()) self->keys.back().said << text;
            }
        }
        if (event->type() == QAccessible::NameChanged && event->object() == &self->t_.Form()) {
            ++self->windowNameChanges;
        }
        if (event->type() == QAccessible::NameChanged && event->object() != nullptr) {
            if (QAccessibleInterface* face = event->accessibleInterface()) {
                self->renamed << event->object()->objectName() + QStringLiteral(": ") +
                                     face->text(QAccessible::Name);
            }
        }
        // A label out of sight (a template, an empty slot, a stand-in painted in a label's place)
        // has nothing to tell; its going out of sight aside.
        auto* label = qobject_cast<QLabel*>(event->object());
        if (label != nullptr && (label->window() == &self->t_.Form() || label->isWindow()) &&
            !label->isVisible() && event->type() != QAccessible::ObjectHide &&
            event->type() != QAccessible::ObjectShow) {
            self->unseenLabelEvents
                << label->objectName() + QStringLiteral(": ") + QString::number(event->type(), 16);
        }
    }

    static inline Listener* current_ = nullptr;
    TableDriver& t_;
    QPlatformAccessibility* platform_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
    QMetaObject::Connection focus_;
    QString logBefore_;
};

QString KindName(int16_t kind) {
    return QString::fromUtf8(KindNames[static_cast<size_t>(kind)].data());
}

// Each button's spoken name begins with its caption, as the rules and a sighted player call it.
void ExpectButtonsNamedByTheirCaptions(Form1& form) {
    for (auto* button : form.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        EXPECT_TRUE(name.startsWith(QStringLiteral("«%1» — ").arg(button->text().trimmed())))
            << button->objectName().toStdString() << ": " << name.toStdString();
    }
}

// A whole game by keys: every key that did something is heard once, with every line it logged,
// the new score after a capture and the event it drew; the focus moves at most once a key, so no
// control is spoken that the player did not go to; the window's name never changes, and no
// label out of sight says anything.
TEST(TableSpeech, EveryKeyOfAWholeGameIsHeardOnceWithAllItDid) {
    TableDriver t(11);
    Listener listener(t);
    KeyPlayer player(t);
    MessageBoxCloser closer;
    std::vector<GameState> before;  // the state as each key was pressed
    BeforeEachKey() = [&](QKeyCombination key) {
        listener.StartKey(key);
        before.push_back(t.State());
    };
    QTimer::singleShot(0, [&] {
        while (player.Step()) {
        }
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(99); });
    QApplication::exec();
    listener.EndKey();
    ASSERT_TRUE(t.Form().Ended());
    ASSERT_TRUE(closer.seen);

    int plays = 0, captures = 0, events = 0, draws = 0;
    std::vector<int> words;  // spoken a key
    // The last key ended the game: the end box speaks for it.
    for (size_t i = 0; i + 1 < listener.keys.size(); ++i) {
        const KeyHeard& key = listener.keys[i];
        SCOPED_TRACE(QKeySequence(key.key).toString().toStdString() + " (key " + std::to_string(i) +
                     ")");
        EXPECT_LE(key.said.size(), 1) << key.said.join(QStringLiteral(" | ")).toStdString();
        EXPECT_LE(key.focusedOn.size(), 1)
            << key.focusedOn.join(QStringLiteral(", ")).toStdString();
        const QString heard = key.said.value(0);
        // Every log line is heard, but the reshuffles of a deal, which are said once in words.
        bool reshuffled = false;
        for (const QString& line : key.logLines) {
            if (line.startsWith(QStringLiteral("Перетасовка "))) {
                reshuffled = true;
                continue;
            }
            // Discards in a row are said as one sentence: "Сброс: Солдат, Ниндзя".
            const QString discarded =
                line.startsWith(QStringLiteral("Сброс ")) ? line.mid(6) : QString();
            EXPECT_TRUE(discarded.isEmpty()
                            ? heard.contains(line)
                            : heard.contains(QStringLiteral("Сброс")) && heard.contains(discarded))
                << line.toStdString() << " in " << heard.toStdString();
            plays += line.startsWith(QStringLiteral("Играет "));
        }
        if (reshuffled) {
            EXPECT_EQ(heard.count(QStringLiteral("Колода перетасована")), 1) << heard.toStdString();
            EXPECT_FALSE(heard.contains(QStringLiteral("Перетасовка"))) << heard.toStdString();
        }
        const GameState& after = i + 1 < before.size() ? before[i + 1] : t.State();
        // No sentence twice in one key's speech.
        const QStringList sentences =
            heard.split(QRegularExpression(QStringLiteral("(?<=[.!?]) ")), Qt::SkipEmptyParts);
        EXPECT_EQ(QSet<QString>(sentences.begin(), sentences.end()).size(), sentences.size())
            << heard.toStdString();
        words.push_back(static_cast<int>(heard.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()));
        // Every card that came to the hand is named, with its slot when it came alone.
        int arrived = 0;
        for (int16_t k = 1; k <= HandSize; ++k) {
            const CardId id = HandSlots(after, k);
            if (id != 0 && before[i].Place[static_cast<size_t>(id)] != InHand &&
                id != PendingEvent(after)) {
                ++arrived;
                EXPECT_TRUE(heard.contains(KindName(after.Cards[static_cast<size_t>(id)].Kind)))
                    << heard.toStdString();
            }
        }
        if (arrived == 1) {
            ++draws;
            EXPECT_TRUE(heard.contains(QStringLiteral("В руку пришла карта ")))
                << heard.toStdString();
        }
        if (Score(after) > Score(before[i])) {
            ++captures;
            EXPECT_TRUE(heard.contains(QStringLiteral("Цель клана захвачена!")));
            for (int16_t clan = 1; clan <= ClanCount; ++clan) {
                if (after.ClanGoals[static_cast<size_t>(clan)] <
                    before[i].ClanGoals[static_cast<size_t>(clan)]) {
                    EXPECT_TRUE(heard.contains(QStringLiteral("Клан %1 «").arg(clan)))
                        << heard.toStdString();
                }
            }
            EXPECT_TRUE(heard.contains(QStringLiteral("Счёт: %1 ").arg(Score(after))))
                << heard.toStdString();
        }
        if (after.Turn == EventPending && before[i].Turn != EventPending) {
            ++events;
            const int16_t kind = after.Cards[static_cast<size_t>(PendingEvent(after))].Kind;
            // On «Ход», which tells the event's rule as its description, the announcement only
            // names it; elsewhere it tells the rule itself.
            if (key.focusedOn.value(0) == QStringLiteral("CMDEnemy")) {
                EXPECT_TRUE(heard.contains(QStringLiteral("Событие: ") + KindName(kind)))
                    << heard.toStdString();
                EXPECT_FALSE(heard.contains(QStringLiteral("Отражает выбранная карта: ")));
            } else {
                EXPECT_TRUE(heard.contains(QStringLiteral("Событие ") + KindName(kind) + ": "))
                    << heard.toStdString();
                EXPECT_TRUE(heard.contains(QStringLiteral("Отражает выбранная карта: ")));
            }
        }
    }
    EXPECT_GT(plays, 10);
    EXPECT_GT(captures, 0);
    EXPECT_GT(events, 0);
    EXPECT_GT(draws, 10);
    // How long the speech of a key is, for the record (a figure to follow, not to assert).
    if (!words.empty()) {
        double total = 0;
        for (const int w : words) total += w;
        std::printf("words per key over %zu keys: mean %.1f, most %d\n", words.size(),
                    total / static_cast<double>(words.size()),
                    *std::max_element(words.begin(), words.end()));
    }
    EXPECT_EQ(listener.windowNameChanges, 0);
    EXPECT_TRUE(listener.unseenLabelEvents.isEmpty())
        << listener.unseenLabelEvents.join(QStringLiteral(", ")).toStdString();
}

// The blocker chosen against an event, and a card picked in the look-ahead, say they are chosen,
// though the focus does not move onto them.
TEST(TableSpeech, AChosenBlockerOrPickSaysSo) {
    TableDriver t(7);
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) {
        if (s.Turn != EventPending) return false;
        for (int16_t k = 1; k <= HandSize; ++k) {
            if (KindInSlot(s, k) == Samurai) return true;
        }
        return false;
    }));
    Listener listener(t);
    ASSERT_EQ(FocusName(), "CMDEnemy");
    // "Ход" names the kinds that block this event, not those of events in general.
    const int16_t event = t.State().Cards[static_cast<size_t>(PendingEvent(t.State()))].Kind;
    QStringList blockers;
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        if (KindTable[static_cast<size_t>(event)].BlockedBy.Contains(kind))
            blockers << KindName(kind);
    }
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(t.Find("CMDEnemy"))
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("Отражает выбранная карта: ") +
                              blockers.join(QStringLiteral(", ")) + QLatin1Char('.')));
    int16_t samurai = 0;
    for (int16_t k = HandSize; k >= 1; --k) {
        if (KindInSlot(t.State(), k) == Samurai) samurai = k;
    }
    Press(QKeyCombination(Qt::Key(Qt::Key_0 + samurai)));
    listener.EndKey();
    EXPECT_EQ(t.State().SelectedSlot, samurai);
    EXPECT_EQ(FocusName(), "CMDEnemy");
    ASSERT_EQ(listener.keys.back().said.size(), 1);
    EXPECT_TRUE(listener.keys.back().said[0].startsWith(QStringLiteral("Самурай, клан ")));
    EXPECT_TRUE(listener.keys.back().said[0].endsWith(QStringLiteral(", выбрана.")));
}

QString AccessibleName(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

// The look-ahead's names stay true through a pick and a swap: the first click names its card
// chosen (and tells the screen reader so), the second swaps the two cards, each slot then names
// its new card and neither is chosen any longer.
TEST(TableSpeech, ThePickedLookAheadCardIsNamedSoUntilTheSwap) {
    const uint64_t seed =
        FindSeed([](const GameState& s) { return OpensLookAhead(KindInSlot(s, 2)); });
    TableDriver t(seed);
    t.Click(t.Find("LBCard", 2));
    t.Click(t.Find("CMDNinja"));
    ASSERT_EQ(t.State().Turn, LookAhead);
    const auto kindIn = [&t](int16_t i) {
        const GameState& s = t.State();
        return s.Cards[static_cast<size_t>(s.DeckOrder[static_cast<size_t>(LookSlots(s, i))])].Kind;
    };
    const int16_t first = kindIn(1);
    const int16_t third = kindIn(3);
    QWidget* slot1 = t.Find("LBDeck", 1);
    QWidget* slot3 = t.Find("LBDeck", 3);
    Listener listener(t);

    t.Click(slot1);
    ASSERT_EQ(t.State().LookPick, 1);
    const QString picked = AccessibleName(slot1);
    EXPECT_TRUE(picked.startsWith(KindName(first) + QStringLiteral(", "))) << picked.toStdString();
    EXPECT_TRUE(picked.endsWith(QStringLiteral(", выбрана"))) << picked.toStdString();
    EXPECT_TRUE(listener.renamed.contains(QStringLiteral("LBDeck(1): ") + picked))
        << listener.renamed.join(QStringLiteral(" | ")).toStdString();

    listener.renamed.clear();
    t.Click(slot3);
    ASSERT_EQ(t.State().LookPick, 0);
    for (const auto& [slot, kind] : {std::pair{slot1, third}, std::pair{slot3, first}}) {
        const QString name = AccessibleName(slot);
        EXPECT_TRUE(name.startsWith(KindName(kind) + QStringLiteral(", "))) << name.toStdString();
        EXPECT_FALSE(name.contains(QStringLiteral("выбрана"))) << name.toStdString();
    }
    EXPECT_FALSE(listener.renamed.filter(QStringLiteral("LBDeck(1): ")).isEmpty());
}

TEST(TableSpeech, TheHintIsSpokenAsItsTooltipGivesIt) {
    TableDriver t(7);
    Listener listener(t);
    Press(Qt::Key_H);
    listener.EndKey();
    ASSERT_EQ(listener.keys.back().said.size(), 1);
    EXPECT_TRUE(listener.keys.back().said[0].contains(QStringLiteral(": ожидается ")));
    EXPECT_EQ(listener.keys.back().said[0], QToolTip::text());
    EXPECT_TRUE(listener.keys.back().focusedOn.isEmpty());
}

TEST(TableSpeech, TheStatusGoalsAndLineKeysSpeakTheirPart) {
    TableDriver t(11);
    ASSERT_TRUE(t.PlayUntil(
        [](const GameState& s) { return Score(s) > 0 && s.Turn == PlayPending && s.PlayTop > 1; }));
    Listener listener(t);
    const QString focus = FocusName();
    const GameState& s = t.State();
    const auto said = [&listener](Qt::Key key) {
        Press(key);
        listener.EndKey();
        EXPECT_EQ(listener.keys.back().said.size(), 1);
        return listener.keys.back().said.value(0);
    };

    const QString status = said(Qt::Key_S);
    EXPECT_TRUE(status.startsWith(QStringLiteral("Счёт: %1 балл").arg(Score(s))))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("В колоде %1 карт").arg(CardsLeft(s))));
    EXPECT_FALSE(status.contains(QStringLiteral("клан")));  // the goals have their own key

    const QString goals = said(Qt::Key_G);
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        const QRegularExpression goal(QStringLiteral("%1 «[^»]+» — %2")
                                          .arg(clan)
                                          .arg(s.ClanGoals[static_cast<size_t>(clan)]));
        EXPECT_TRUE(goals.contains(goal)) << clan << " in " << goals.toStdString();
    }

    // The line as a run: its cards in order and what the run still needs.
    const QString line = said(Qt::Key_P);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Линия: "))) << line.toStdString();
    qsizetype at = 0;
    for (const CardId id : LineCards(s)) {
        at = line.indexOf(KindName(s.Cards[static_cast<size_t>(id)].Kind), at);
        EXPECT_GE(at, 0) << line.toStdString();
    }
    const LineRun run = RunOnLine(s);
    if (run.clan >= 1 && run.clan <= ClanCount) {
        EXPECT_TRUE(line.contains(QStringLiteral("клана %1 «").arg(run.clan)))
            << line.toStdString();
    }
    EXPECT_EQ(FocusName(), focus);  // nothing moved
    EXPECT_EQ(t.State(), s);        // nor changed
}

// A card thrown away from the look-ahead is never shown in a later row, nor counted in the deck,
// and a swap says what moved where.
TEST(TableSpeech, AThrownAwayCardStaysOutOfLaterRowsAndASwapSaysWhatMoved) {
    const uint64_t seed = FindSeed([](const GameState& s) {
        int openers = 0;
        for (int16_t k = 1; k <= HandSize; ++k) openers += OpensLookAhead(KindInSlot(s, k));
        return openers >= 2 && OpensLookAhead(KindInSlot(s, 1));
    });
    ASSERT_NE(seed, 0u);
    TableDriver t(seed);
    Listener listener(t);
    const auto rowShown = [&t] {
        const GameState& s = t.State();
        for (int16_t i = 1; i <= LookSize; ++i) {
            const int16_t position = LookSlots(s, i);
            ASSERT_NE(position, 0);
            EXPECT_EQ(t.Find<QLabel>("LBDeck", i)->text(),
                      KindName(s.Cards[static_cast<size_t>(s.DeckOrder[position])].Kind));
        }
        EXPECT_EQ(t.Find<QLabel>("lbCtotal")->text(), QString::number(CardsLeft(s)));
    };
    t.Click(t.Find("LBCard", 1));
    t.Click(t.Find("CMDNinja"));
    rowShown();
    // A swap of slots 1 and 3, heard as such.
    const auto kindIn = [&t](int16_t i) {
        const GameState& s = t.State();
        return KindName(s.Cards[static_cast<size_t>(s.DeckOrder[LookSlots(s, i)])].Kind);
    };
    const QString first = kindIn(1);
    const QString third = kindIn(3);
    listener.StartKey(QKeyCombination(Qt::Key_unknown));
    t.Click(t.Find("LBDeck", 1));
    t.Click(t.Find("LBDeck", 3));
    listener.EndKey();
    if (first != third) {
        EXPECT_TRUE(
            listener.keys.back()
                .said.join(QLatin1Char(' '))
                .contains(
                    QStringLiteral("Поменялись местами: %1 — теперь карта 1, %2 — теперь карта 3")
                        .arg(third, first)))
            << listener.keys.back().said.join(QStringLiteral(" | ")).toStdString();
    }
    // Throw slot 2 away: the next row opened is the cards still in the deck.
    const CardId thrown = t.State().DeckOrder[LookSlots(t.State(), 2)];
    t.Click(t.Find("LBDeck", 2));
    t.Click(t.Find("LBDeck", 2));
    ASSERT_EQ(t.State().Place[static_cast<size_t>(thrown)], Removed);
    ASSERT_EQ(t.State().Turn, PlayPending);
    int16_t opener = 0;
    for (int16_t k = 1; k <= HandSize && opener == 0; ++k) {
        if (OpensLookAhead(KindInSlot(t.State(), k))) opener = k;
    }
    ASSERT_NE(opener, 0);
    t.Click(t.Find("LBCard", opener));
    t.Click(t.Find("CMDNinja"));
    ASSERT_EQ(t.State().Turn, LookAhead);
    for (int16_t i = 1; i <= LookSize; ++i) {
        EXPECT_NE(t.State().DeckOrder[LookSlots(t.State(), i)], thrown) << "slot " << i;
    }
    rowShown();
}

// T names the card it took and puts the focus on it, once the hand is full again.
TEST(TableSpeech, TheCardTakenIsNamedAndTakesTheFocus) {
    TableDriver t(11);
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) {
        if (s.Turn != DrawPending || CalcCard(s) != HandSize - 1 || s.DrawPos >= s.CardTotal)
            return false;
        return !IsEvent(s.Cards[static_cast<size_t>(s.DeckOrder[s.DrawPos + 1])].Kind);
    }));
    Listener listener(t);
    Press(Qt::Key_T);
    listener.EndKey();
    const GameState& s = t.State();
    ASSERT_EQ(s.Turn, PlayPending);
    const CardId taken = s.DeckOrder[s.DrawPos];
    int16_t slot = 0;
    for (int16_t k = 1; k <= HandSize; ++k) {
        if (HandSlots(s, k) == taken) slot = k;
    }
    EXPECT_EQ(FocusName(), QStringLiteral("LBCard(%1)").arg(slot));
    ASSERT_EQ(listener.keys.back().said.size(), 1);
    EXPECT_TRUE(listener.keys.back().said[0].startsWith(
        QStringLiteral("В руку пришла карта %1: %2, ")
            .arg(slot)
            .arg(KindName(s.Cards[static_cast<size_t>(taken)].Kind))))
        << listener.keys.back().said[0].toStdString();
}

// A refused action says why, and changes neither the log nor the state.
TEST(TableSpeech, ARefusedActionSaysWhy) {
    TableDriver t(11);
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) { return s.Turn == PlayPending; }));
    Listener listener(t);
    const GameState start = t.State();
    const QString log = t.Find<QPlainTextEdit>("Text1")->toPlainText();
    const auto said = [&listener](QKeyCombination key) {
        Press(key);
        listener.EndKey();
        return listener.keys.back().said.join(QStringLiteral(" | "));
    };
    // T with a full hand: no card is due.
    EXPECT_EQ(said(Qt::Key_T), QStringLiteral("Карта не нужна: в руке пять карт."));
    // A with nothing selected.
    EXPECT_EQ(said(Qt::Key_A), QStringLiteral("Сначала выберите карту."));
    EXPECT_EQ(t.State(), start);
    EXPECT_EQ(t.Find<QPlainTextEdit>("Text1")->toPlainText(), log);
}

// «Сброс 5» against a Raid says what went instead of the hand: the raid and the deck's cards
// thrown away, counted as the state counts them.
TEST(TableSpeech, FiveCardsThrownAwayInsteadOfTheHandAreSaid) {
    TableDriver t(11);
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) { return MayDiscardFive(s); }));
    Listener listener(t);
    const GameState before = t.State();
    const RowCards hand = HandCards(before);
    Press(Qt::Key_Delete);
    listener.EndKey();
    const GameState& after = t.State();
    int deckLost = 0;
    for (int16_t id = 1; id <= after.CardTotal; ++id) {
        deckLost += before.Place[static_cast<size_t>(id)] == InDeck &&
                    after.Place[static_cast<size_t>(id)] == Removed;
    }
    ASSERT_GT(deckLost, 0);
    for (const CardId id : hand) {
        if (id != PendingEvent(before)) {
            EXPECT_NE(after.Place[static_cast<size_t>(id)], Removed) << "the hand is kept";
        }
    }
    ASSERT_EQ(listener.keys.back().said.size(), 1);
    const QString said = listener.keys.back().said[0];
    EXPECT_TRUE(said.contains(QStringLiteral("Сброс 5: рейд и ещё %1 ").arg(deckLost)) &&
                said.contains(QStringLiteral("колоды сброшены, рука цела")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("сработал"))) << said.toStdString();
}

// Stands in for a screen reader's bridge, which hears a key press before the window does and
// may keep it.
class ReaderBridge : public QObject {
public:
    explicit ReaderBridge(bool takesT) : takesT_(takesT) { qApp->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_T) ++heardT;
        return key == Qt::Key_T && takesT_;
    }
    int heardT = 0;

private:
    bool takesT_;
};

// The screen reader's chords (Insert+T tells the time) reach it before the table's keys; a key
// it does not take after its modifier is the table's key all the same, and without the modifier
// the table's keys are as they were.
TEST(TableSpeech, TheScreenReadersChordsReachItFirst) {
    TableDriver t(11);
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) { return s.Turn == PlayPending; }));
    Listener listener(t);
    const GameState start = t.State();
    const QString refusal = QStringLiteral("Карта не нужна: в руке пять карт.");
    const auto chord = [&listener](int modifierKey) {
        Press(QKeyCombination(static_cast<Qt::Key>(modifierKey)));
        Press(Qt::Key_T);
        listener.EndKey();
        return listener.keys.back().said.join(QStringLiteral(" | "));
    };
    {
        ReaderBridge reader(/*takesT=*/true);
        EXPECT_EQ(chord(Qt::Key_Insert), QString());
        EXPECT_EQ(chord(Qt::Key_CapsLock), QString());
        EXPECT_EQ(reader.heardT, 2);
        EXPECT_EQ(t.State(), start);
        Press(Qt::Key_T);  // no chord: the table's key, before the bridge hears it
        listener.EndKey();
        EXPECT_EQ(listener.keys.back().said.join(QStringLiteral(" | ")), refusal);
        EXPECT_EQ(reader.heardT, 2);
    }
    ReaderBridge reader(/*takesT=*/false);
    EXPECT_EQ(chord(Qt::Key_Insert), refusal);
    EXPECT_EQ(reader.heardT, 1);
}

// The log is a key away, and Escape leads back to where the player was, even in the look-ahead,
// where Escape otherwise ends it.
TEST(TableSpeech, TheLogIsReachedByKeyAndLeftWithEscape) {
    const uint64_t seed =
        FindSeed([](const GameState& s) { return OpensLookAhead(KindInSlot(s, 2)); });
    TableDriver t(seed);
    Press(Qt::Key_L);
    EXPECT_EQ(FocusName(), "Text1");
    Press(Qt::Key_Escape);
    EXPECT_EQ(FocusName(), "LBCard(1)");

    Press(Qt::Key_2);
    Press(Qt::Key_N);
    ASSERT_EQ(t.State().Turn, LookAhead);
    ExpectButtonsNamedByTheirCaptions(t.Form());  // "Х" now ends the look-ahead
    Press(Qt::Key_Down);
    Press(Qt::Key_L);
    EXPECT_EQ(FocusName(), "Text1");
    Press(Qt::Key_Escape);
    EXPECT_EQ(t.State().Turn, LookAhead);
    EXPECT_EQ(FocusName(), "LBDeck(2)");
}

// The rules as a screen reader reads a document: read-only text with a caret the arrow keys
// move line by line, headings as heading blocks, and no character that stands for something
// else (a picture, a table cell) or for nothing (private use).
TEST(TableRules, TheRulesAreADocumentOfHeadingsAndTextAlone) {
    TableDriver t(1);
    Press(Qt::Key_F1);
    auto* page =
        QApplication::activeModalWidget()->findChild<QTextEdit*>(QStringLiteral("RulesPage"));
    ASSERT_NE(page, nullptr);
    // The page takes the focus as its window comes up.
    EXPECT_TRUE(QTest::qWaitFor([page] { return Focused() == page; })) << FocusName().toStdString();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(page);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    const QString all = text->text(0, text->characterCount());
    for (const QChar c : all) {
        const char16_t u = c.unicode();
        EXPECT_FALSE(u == 0xFFFC || (u >= 0xFDD0 && u <= 0xFDEF) || (u >= 0xE000 && u <= 0xF8FF) ||
                     (u >= 0xFFF9 && u <= 0xFFFB))
            << "U+" << std::hex << static_cast<int>(u);
    }
    // The spoken keys are in the list of keys.
    for (const char* key : {"S — счёт и число карт в колоде", "G — цели, что остались у каждого",
                            "P — линия: ряд и сколько карт ему ещё нужно"}) {
        EXPECT_TRUE(all.contains(QString::fromUtf8(key))) << key;
    }

    QStringList headings;
    for (QTextBlock b = page->document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() > 0) headings << b.text();
    }
    EXPECT_EQ(headings, QStringList({"Правила игры Taviro Solitaire", "Цель", "Ход", "Карты",
                                     "События", "Просмотр колоды", "Конец игры", "Клавиши"}));

    // Down moves the caret to the next line, which a screen reader then reads.
    const int start = text->cursorPosition();
    QTest::keyClick(page, Qt::Key_Down);
    EXPECT_GT(text->cursorPosition(), start);
    int lineStart = 0;
    int lineEnd = 0;
    const QString line =
        text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &lineStart, &lineEnd);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Цель"))) << line.toStdString();

    // Each card's picture stands in the margin beside its paragraph.
    QTextBlock soldier = page->document()->begin();
    while (soldier.isValid() && !soldier.text().startsWith(QStringLiteral("Солдат — "))) {
        soldier = soldier.next();
    }
    ASSERT_TRUE(soldier.isValid());
    QTextCursor at(soldier);
    page->setTextCursor(at);
    page->ensureCursorVisible();
    const QImage shown = page->viewport()->grab().toImage();
    const QRect margin(page->cursorRect(at).left() - 56, page->cursorRect(at).top(), 44, 60);
    int colours = 0;
    for (int y = margin.top(); y < margin.bottom(); ++y) {
        for (int x = margin.left(); x < margin.right(); ++x) {
            colours += qGray(shown.pixel(x * shown.width() / page->viewport()->width(),
                                         y * shown.height() / page->viewport()->height())) < 200;
        }
    }
    EXPECT_GT(colours, 500);
    QTest::keyClick(page, Qt::Key_Escape);
}

TEST(TableTree, TheWindowIsAFrameNamedByItsTitleWithOneObjectPerCard) {
    TableDriver t(1);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&t.Form());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Taviro Solitaire");

    QStringList children;
    int notifications = 0;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(window->indexOfChild(child), i);
        EXPECT_EQ(qobject_cast<alphaimage::AlphaImage*>(child->object()), nullptr)
            << child->object()->objectName().toStdString();  // a card's picture is not a card
        children << child->object()->objectName();
        notifications += child->role() == QAccessible::Notification;
    }
    EXPECT_EQ(notifications, 1);
    for (const char* standIn : {"LBCard(0)", "LBPlay(0)", "LBDeck(0)", "LBDeck(5)", "Iclan(0)",
                                "FocusFrame", "HintFrame"}) {
        EXPECT_FALSE(children.contains(QLatin1String(standIn))) << standIn;
    }
    for (int k = 1; k <= HandSize; ++k) {
        EXPECT_EQ(children.count(QStringLiteral("LBCard(%1)").arg(k)), 1) << k;
    }
    for (const char* control :
         {"CMD_Draw", "CMDActive", "Text1", "LBScore", "lbCtotal", "Image1"}) {
        EXPECT_TRUE(children.contains(QLatin1String(control))) << control;
    }
    ExpectButtonsNamedByTheirCaptions(t.Form());
    // A picture still knows the window it belongs to.
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(t.Find("aiCard", 1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(window->indexOfChild(picture), -1);
}

// A card carries its rule where a screen reader speaks it (a label's description is never
// spoken), and a card pressed from the screen reader does what a click does.
TEST(TableTree, ACardIsAButtonOrAPictureWithItsRuleAndPressesAsAClick) {
    TableDriver pressed(3);
    TableDriver clicked(3);
    const auto rule = [](int16_t kind) {
        const std::string_view sentence = RulesOf(kind).Sentence;
        return QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size()));
    };

    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(pressed.Find("LBCard", 1));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role(), QAccessible::Button);
    EXPECT_TRUE(
        card->text(QAccessible::Description).startsWith(rule(KindInSlot(pressed.State(), 1))))
        << card->text(QAccessible::Description).toStdString();
    QAccessibleActionInterface* actions = card->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    clicked.Click("LBCard", 1);
    EXPECT_EQ(pressed.State().SelectedSlot, clicked.State().SelectedSlot);
    EXPECT_EQ(pressed.Find<QPlainTextEdit>(QStringLiteral("Text1"))->toPlainText(),
              clicked.Find<QPlainTextEdit>(QStringLiteral("Text1"))->toPlainText());

    // A card of the line cannot be pressed, but says its rule all the same.
    ASSERT_TRUE(pressed.PlayAnyCard());
    const GameState& s = pressed.State();
    QAccessibleInterface* lineCard =
        QAccessible::queryAccessibleInterface(pressed.Find("LBPlay", 1));
    ASSERT_NE(lineCard, nullptr);
    EXPECT_EQ(lineCard->role(), QAccessible::Graphic);
    EXPECT_TRUE(lineCard->text(QAccessible::Description)
                    .startsWith(rule(s.Cards[static_cast<size_t>(LineCards(s).Slot(1))].Kind)));
    EXPECT_FALSE(lineCard->actionInterface() != nullptr &&
                 lineCard->actionInterface()->actionNames().contains(
                     QAccessibleActionInterface::pressAction()));
}
}  // namespace
}  // namespace taviro::testing
