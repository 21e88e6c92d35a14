// The rule questions that the window and other players of the engine ask: each kind's answers
// pinned once here, and each question checked against what its procedure does, click by click,
// through whole random games.
#include "engine_fixture.h"
#include "random.h"
#include "random_player.h"
#include "silent_host.h"

#include <string>

namespace taviro::testing {
namespace {

using namespace ids;

using RuleQuestionsTest = EngineTest;

const Card& BuiltCard(CardId id) {
    static const GameState built = [] {
        GameState deck{};
        BuildDeck(deck);
        return deck;
    }();
    return built.Cards[id];
}

TEST_F(RuleQuestionsTest, EachKindAnswersAsTheRulesSay) {
    struct Case {
        CardId card;   // the first copy of the kind
        CardId other;  // a second copy, to stand as the pending event against the first
        bool selectable;
        bool opensLookAhead;
        bool standsAgainstEvents;
        bool discardableFromLookAhead;
        bool discardFive;  // as the pending event
    };
    const Case cases[] = {
        {Soldier1, CardOf(Soldier, 1, 2), true, false, false, true, false},
        {Cavalry1, CardOf(Cavalry, 1, 2), true, false, false, true, false},
        {Leader1, Leader2, true, true, true, true, false},
        {Ninja1, CardOf(Ninja, 1, 2), true, true, false, true, false},
        {Samurai1, CardOf(Samurai, 1, 2), true, false, true, true, false},
        {Fleet1, Fleet2, true, true, true, true, false},
        {Envoy1, Envoy2, false, false, false, false, false},
        {Raid1, Raid2, false, false, false, false, true},
        {Ronin1, Ronin2, false, false, false, false, false},
        {Assassin1, Assassin2, false, false, false, false, false},
    };
    const std::vector<CardId> fillers = {Cavalry3, CardOf(Cavalry, 3, 2), CardOf(Cavalry, 3, 3),
                                         CardOf(Cavalry, 3, 4)};
    for (const Case& c : cases) {
        const Card& card = BuiltCard(c.card);
        SCOPED_TRACE(std::string(KindNames[card.Kind]));
        ASSERT_EQ(BuiltCard(c.other).Kind, card.Kind);

        // A play turn with the card selected, and the card next in the deck.
        s = GameState{};
        Setup(
            {.hand = {c.card, fillers[0], fillers[1], fillers[2], fillers[3]}, .next = {c.other}});
        s.SelectedSlot = 1;
        EXPECT_EQ(MaySelect(s, 1), c.selectable);
        EXPECT_EQ(MayOpenLookAhead(s), c.opensLookAhead);
        s.SelectedSlot = 0;
        EXPECT_FALSE(MayOpenLookAhead(s));
        EXPECT_EQ(MayDiscardFromLookAhead(s, 1), c.discardableFromLookAhead);

        // The card selected while a Ronin waits, or the card itself the event that waits.
        s = GameState{};
        Setup({.hand = {c.card, fillers[0], Ronin2}});
        s.SelectedSlot = 1;
        EXPECT_EQ(StandsAgainstPendingEvent(s), c.standsAgainstEvents);
        if (IsEvent(card.Kind)) {
            s = GameState{};
            Setup({.hand = {fillers[0], c.other}});
            EXPECT_TRUE(MayResolveEvent(s));
            EXPECT_EQ(MayDiscardFive(s), c.discardFive);
        }
    }
}

TEST_F(RuleQuestionsTest, NoCardNoSelectionAndNoWaitingEventAllowNothing) {
    Setup({.hand = {Samurai1, Leader1, Raid1}, .next = {Soldier1, Envoy1, Raid2}});
    s.SelectedSlot = 5;  // beyond the hand
    EXPECT_EQ(SelectedCard(s), 0);
    EXPECT_FALSE(MaySelect(s, 4));
    EXPECT_FALSE(MaySelect(s, 0));
    EXPECT_FALSE(BlocksPendingEvent(s));
    EXPECT_FALSE(StandsAgainstPendingEvent(s));
    s.Turn = DrawPending;  // no event waits, though the last card drawn is one
    s.SelectedSlot = 1;
    EXPECT_EQ(PendingEvent(s), 0);
    EXPECT_FALSE(MayResolveEvent(s));
    EXPECT_FALSE(BlocksPendingEvent(s));
    EXPECT_FALSE(MayDiscardFive(s));

    // Near the deck's end the look-ahead slots past it hold nothing to click or throw away.
    s.Turn = LookAhead;
    s.DrawPos = 98;
    EXPECT_TRUE(MayPickLookAhead(s, 2));
    EXPECT_FALSE(MayPickLookAhead(s, 3));
    EXPECT_FALSE(MayDiscardFromLookAhead(s, 3));
    EXPECT_FALSE(MayPickLookAhead(s, 0));
}

TEST_F(RuleQuestionsTest, APlayRefusedSaysWhichRuleItBreaks) {
    Setup({.line = {Soldier1}, .hand = {Soldier2, Samurai1, Envoy1, Leader1, Ninja1}});
    const struct {
        int16_t selected;
        TurnState turn;
        PlayRefused why;
    } cases[] = {
        {2, PlayPending, PlayRefused::None},
        {1, PlayPending, PlayRefused::FollowsItsKind},
        {0, PlayPending, PlayRefused::NoPlayableSelection},
        {3, PlayPending, PlayRefused::NoPlayableSelection},  // an Envoy
        {2, DrawPending, PlayRefused::NotPlayTurn},
    };
    for (const auto& c : cases) {
        s.SelectedSlot = c.selected;
        s.Turn = c.turn;
        EXPECT_EQ(WhyPlayRefused(s), c.why) << c.selected << " " << static_cast<int>(c.turn);
        EXPECT_EQ(MayPlaySelected(s), c.why == PlayRefused::None);
    }
    s.Turn = PlayPending;
    s.SelectedSlot = 2;
    s.PlayTop = LineSize + 1;  // as if the line were full
    EXPECT_EQ(WhyPlayRefused(s), PlayRefused::LineFull);
}

// Runs one procedure on a copy of the state and tells whether it did anything a player sees.
template <typename Operation>
bool Acts(const GameState& s, Operation operation, RecordingHost& host) {
    GameState copy = s;
    SeededRandom random(1);
    host.calls.clear();
    Game g{copy, host, random};
    try {
        operation(g);
    } catch (const GameEnded&) {
    }
    return !host.calls.empty();
}

// The questions answer for the procedures: in every state of many random games, each question
// says yes exactly when its procedure, run on a copy, does something.
TEST(RuleQuestionsAgree, WithTheProceduresInEveryStateOfRandomGames) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kGames = 20;
#else
    constexpr int kGames = 120;
#endif
    int blocked = 0;
    int refusedPlays = 0;
    for (uint64_t seed = 1; seed <= kGames; ++seed) {
        GameState s{};
        SilentHost silent;
        SeededRandom random(seed);
        Game g{s, silent, random};
        NewGame(g);
        RandomPlayer player(seed * 31 + 7);
        RecordingHost probe;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 100000) << "seed " << seed << " did not end";
            SCOPED_TRACE("seed " + std::to_string(seed) + ", click " + std::to_string(n));
            ASSERT_EQ(Acts(s, PlaySelected, probe), MayPlaySelected(s));
            refusedPlays += MayDiscardSelected(s) && !MayPlaySelected(s);
            ASSERT_EQ(Acts(s, TakeCard, probe), MayTakeCard(s));
            ASSERT_EQ(Acts(s, ResolveEvent, probe), MayResolveEvent(s));
            if (MayResolveEvent(s)) {
                const bool discarded =
                    !probe.calls.empty() && probe.calls.front().rfind("Log Сброс ", 0) == 0;
                ASSERT_EQ(discarded, BlocksPendingEvent(s));
                blocked += discarded;
            }
            for (int16_t k = 1; k <= HandSize; ++k) {
                if (k == s.SelectedSlot) continue;  // a click on it would play it
                GameState copy = s;
                SeededRandom unused(1);
                Game probeGame{copy, probe, unused};
                SelectSlot(probeGame, k);
                ASSERT_EQ(copy.SelectedSlot == k, MaySelect(s, k)) << "slot " << k;
            }
            if (s.Turn == LookAhead && s.LookPick != 0 && TESTninjacard(s)) {
                Acts(s, UseNinja, probe);
                ASSERT_EQ(probe.calls.front() != "Log Выделите карту тавиро",
                          MayDiscardFromLookAhead(s, s.LookPick));
            }
            try {
                Perform(g, player.Choose(s));
            } catch (const GameEnded&) {
                break;
            }
        }
    }
    // The games must have met both answers of the questions that matter most.
    EXPECT_GT(blocked, 0);
    EXPECT_GT(refusedPlays, 0);
}

}  // namespace
}  // namespace taviro::testing
