// Thousands of whole games of random clicks: every click must leave a consistent state, a click
// that calls nothing on the table must change nothing, and every game must end through EndGame
// with nothing after its message and Quit.
#include "game.h"
#include "random.h"
#include "random_player.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace taviro::testing {
namespace {

// Sanitized builds run the engine several times slower; fewer games keep them quick. The games
// are split into shards that CTest can run side by side.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kGamesPerShard = 75;
#else
constexpr int kGamesPerShard = 500;
#endif
constexpr int kShards = 4;
constexpr int kClickLimit = 100000;

struct Tally {
    std::array<int, OperationCount> clicks{};
    int captures = 0;
    int fallBacks = 0;
};

void PlayOneGame(uint64_t seed, Tally& tally) {
    GameState s{};
    RecordingHost host;
    SeededRandom random(seed);
    Game g{s, host, random};
    NewGame(g);
    ASSERT_EQ(CheckConsistency(s), "") << "seed " << seed << " after NewGame";

    RandomPlayer player(seed * 7919 + 1);
    for (int n = 1; n <= kClickLimit; ++n) {
        const Action click = player.Choose(s);
        const GameState before = s;
        host.calls.clear();
        try {
            Perform(g, click);
        } catch (const GameEnded&) {
            ASSERT_GE(host.calls.size(), 2u);
            EXPECT_EQ(host.calls[host.calls.size() - 2],
                      "ShowMessage Конец игры|" + EndMessage(Score(s)))
                << "seed " << seed;
            EXPECT_EQ(host.calls.back(), "Quit");
            return;
        }
        ASSERT_EQ(CheckConsistency(s), "")
            << "seed " << seed << ", click " << n << ": " << Describe(click);
        if (host.calls.empty()) {
            ASSERT_EQ(s, before) << "seed " << seed << ", click " << n << ": " << Describe(click)
                                 << " changed the state without showing it";
        }
        ++tally.clicks[static_cast<std::size_t>(click.operation)];
        for (const std::string& call : host.calls) {
            if (call == "Log Цель клана захвачена!") ++tally.captures;
            if (call.rfind("Log Перетасовка 49:", 0) == 0) ++tally.fallBacks;
        }
    }
    FAIL() << "seed " << seed << " did not end within " << kClickLimit << " clicks";
}

class RandomGames : public ::testing::TestWithParam<int> {};

TEST_P(RandomGames, EveryClickKeepsTheStateConsistentAndEveryGameEndsThroughEndGame) {
    Tally tally;
    const int first = GetParam() * kGamesPerShard + 1;
    for (int seed = first; seed < first + kGamesPerShard; ++seed) {
        PlayOneGame(static_cast<uint64_t>(seed), tally);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The games must have reached every part of the rules, or the check above proves little.
    for (std::size_t a = 0; a < OperationCount; ++a) {
        EXPECT_GT(tally.clicks[a], 0) << OperationName(static_cast<Operation>(a));
    }
    EXPECT_GT(tally.captures, 0);
    EXPECT_GT(tally.fallBacks, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomGames, ::testing::Range(0, kShards));

}  // namespace
}  // namespace taviro::testing
