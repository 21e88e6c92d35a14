#include "engine_fixture.h"
#include "game.h"
#include "random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taviro::testing {
namespace {

TEST(BuildDeck, GivesTheCardsInBuildingOrder) {
    GameState s{};
    BuildDeck(s);
    EXPECT_EQ(s.CardTotal, 100);
    const struct {
        CardId id;
        Card card;
    } expected[] = {
        {1, {1, Soldier}},   {9, {1, Soldier}},    {10, {2, Soldier}}, {30, {4, Soldier}},
        {31, {1, Cavalry}},  {46, {4, Cavalry}},   {47, {1, Leader}},  {50, {4, Leader}},
        {51, {1, Ninja}},    {62, {4, Ninja}},     {63, {1, Samurai}}, {74, {4, Samurai}},
        {75, {5, Fleet}},    {76, {5, Fleet}},     {77, {6, Envoy}},   {85, {6, Envoy}},
        {86, {7, Raid}},     {94, {7, Raid}},      {95, {7, Ronin}},   {96, {7, Ronin}},
        {97, {7, Assassin}}, {100, {7, Assassin}},
    };
    for (const auto& e : expected) EXPECT_EQ(s.Cards[e.id], e.card) << "card " << e.id;

    int perClan[8] = {};
    int leaders[5] = {};
    for (CardId id = 1; id <= 100; ++id) {
        EXPECT_EQ(s.DeckOrder[id], id);
        EXPECT_EQ(s.Place[id], InDeck);
        ++perClan[s.Cards[id].Clan];
        if (s.Cards[id].Kind == Leader) ++leaders[s.Cards[id].Clan];
    }
    EXPECT_EQ((std::vector<int>(perClan + 1, perClan + 8)),
              (std::vector<int>{20, 19, 18, 17, 2, 9, 15}));
    EXPECT_EQ((std::vector<int>(leaders + 1, leaders + 5)), (std::vector<int>{1, 1, 1, 1}));
}

using NewGameTest = EngineTest;

TEST_F(NewGameTest, SeedsShufflesDealsFiveAndRedrawsOnce) {
    // A constant source makes the shuffle exchange every position with itself.
    NewGame(g);
    EXPECT_EQ(random.clockSeeds, 1);
    EXPECT_EQ(random.taken, 10000);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Redraw"}));
    EXPECT_EQ(Hand(), (std::vector<CardId>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.DrawPos, 5);
    EXPECT_EQ(s.CardTotal - s.DrawPos, 95);
    EXPECT_EQ(s.PlayTop, 1);
    EXPECT_EQ(s.Turn, PlayPending);
    EXPECT_EQ(Score(s), 0);
    EXPECT_EQ(CheckConsistency(s), "");
}

// Numbers for the first exchanges of the shuffle: exchange i moves position i with 85 + i, so
// the fifteen events (ids 86..100) come to the front of the deck.
std::vector<double> EventsToTheFront(int count) {
    std::vector<double> script;
    for (int i = 1; i <= count; ++i) {
        script.push_back((i - 0.5) / 100);
        script.push_back((85 + i - 0.5) / 100);
    }
    return script;
}

TEST_F(NewGameTest, EventsMetInTheFirstDealAreLoggedBeforeTheFirstRedraw) {
    random = ScriptedRandom(EventsToTheFront(1));
    NewGame(g);
    // The raid moves one place on with every exchange and meets each of the five deals once.
    const std::vector<std::string> expected(5, "Log Перетасовка 0:Рейд");
    ASSERT_EQ(host.calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(host.calls.begin(), host.calls.end() - 1), expected);
    EXPECT_EQ(host.calls.back(), "Redraw");
    EXPECT_EQ(Hand(), (std::vector<CardId>{2, 3, 4, 5, 6}));
    EXPECT_EQ(CheckConsistency(s), "");
}

TEST_F(NewGameTest, AFallBackDuringTheFirstDealStillLeavesThePlayerToMove) {
    random = ScriptedRandom(EventsToTheFront(15));
    NewGame(g);
    // Fifty lines and a fall-back for the first card; every later deal falls back at once.
    EXPECT_EQ(host.calls.size(), 50u + 4u + 1u);
    EXPECT_EQ(host.calls.back(), "Redraw");
    EXPECT_EQ(CalcCard(s), 5);
    EXPECT_TRUE(IsEvent(KindOf(s, HandSlots(s, 1))));
    EXPECT_EQ(s.Turn, PlayPending);
    EXPECT_GE(s.ReshuffleCount, 50);
    EXPECT_EQ(CheckConsistency(s), "");
}

TEST(NewGameSeeding, ASeededSourceDealsTheSameGameAndOtherSeedsDealOthers) {
    auto deal = [](RandomSource& source) {
        GameState s{};
        RecordingHost host;
        Game g{s, host, source};
        NewGame(g);
        return s;
    };
    SeededRandom one(1), again(1), other(2);
    const GameState first = deal(one);
    EXPECT_EQ(deal(again), first);
    EXPECT_NE(deal(other).DeckOrder, first.DeckOrder);
    // NewGame restarts a seeded source, so a used one deals the same game again.
    EXPECT_EQ(deal(one), first);
}

}  // namespace
}  // namespace taviro::testing
