// Plays many complete games of seeded random clicks through the engine on every core, checking
// the whole state after every operation. Each game is one seed; a failure names it, and
// "--replay SEED" plays that game alone, printing every click and what the table was told.
//
//   engine_soak [--games N] [--first SEED] [--threads T] [--replay SEED]
#include "game.h"
#include "random.h"
#include "random_player.h"
#include "soak_report.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace taviro::soak {
namespace {

using testing::RandomPlayer;

constexpr int kClickLimit = 100000;  // no real game comes near; past it the game is stuck

// Remembers what a click told the table; prints it as it comes when replaying.
class WatchingHost : public TableHost {
public:
    explicit WatchingHost(bool print) : print_(print) {}

    int calls = 0;
    bool quit = false;
    bool afterQuit = false;  // anything told to the table after Quit
    std::string lastMessage;

    void Log(const std::string& text) override { Note("Log " + text); }
    void Redraw() override { Note("Redraw"); }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        lastMessage = caption + "|" + text;
        Note("ShowMessage " + lastMessage);
    }
    void Quit() override {
        Note("Quit");
        quit = true;
    }
    void SetNinjaCaption(const std::string& text) override { Note("SetNinjaCaption " + text); }
    void HideLookAhead() override { Note("HideLookAhead"); }
    void ShiftLookAheadCard(int16_t slot) override {
        Note("ShiftLookAheadCard " + std::to_string(slot));
    }

private:
    void Note(const std::string& call) {
        ++calls;
        afterQuit = afterQuit || quit;
        if (print_) std::printf("    %s\n", call.c_str());
    }
    bool print_;
};

// Plays one game to its end; adds it to the tally, or a failure when a check does not hold.
void PlayGame(uint64_t seed, Tally& tally, bool print) {
    const auto fail = [&](int click, std::string what) {
        tally.failures.push_back({seed, click, std::move(what)});
    };
    GameState s{};
    WatchingHost host(print);
    SeededRandom random(seed);
    Game g{s, host, random};
    try {
        NewGame(g);
    } catch (const GameEnded&) {
        fail(0, "the game ended while being dealt");
        return;
    }
    if (std::string fault = CheckConsistency(s); !fault.empty()) {
        fail(0, "after NewGame: " + fault);
        return;
    }
    RandomPlayer player(seed * 7919 + 1);
    for (int n = 1; n <= kClickLimit; ++n) {
        const Action click = player.Choose(s);
        if (print) std::printf("click %d: %s\n", n, Describe(click).c_str());
        const GameState before = s;
        host.calls = 0;
        bool ended = false;
        const auto start = std::chrono::steady_clock::now();
        try {
            Perform(g, click);
        } catch (const GameEnded&) {
            ended = true;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        tally.Time(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count(), seed, n);
        ++tally.clicks;
        const std::string where = Describe(click) + ": ";
        // The end of the game cuts the operation short: the state is then left as it stood when
        // the score was shown, not consistent, and no click reaches it again.
        if (ended) {
            if (!host.quit || host.afterQuit) {
                fail(n, where + "the game ended without Quit as the last call");
            } else if (host.lastMessage != "Конец игры|" + EndMessage(Score(s))) {
                fail(n, where + "the last message is not the score: " + host.lastMessage);
            } else {
                ++tally.games;
            }
            return;
        }
        if (std::string fault = CheckConsistency(s); !fault.empty()) {
            fail(n, where + fault);
            return;
        }
        if (host.quit) {
            fail(n, where + "Quit was called and the click went on");
            return;
        }
        if (host.calls == 0 && !(s == before)) {
            fail(n, where + "the state changed and the table was told nothing");
            return;
        }
    }
    fail(kClickLimit, "the game did not end within the click limit");
}

int Run(int argc, char** argv) {
    if (const auto replay = NumberOption(argc, argv, "--replay")) {
        Tally tally;
        PlayGame(*replay, tally, true);
        return PrintReport("engine soak (replay)", tally, 0.0, argv[0]) ? 0 : 1;
    }
    const uint64_t games = NumberOption(argc, argv, "--games").value_or(100000);
    const uint64_t first = NumberOption(argc, argv, "--first").value_or(1);
    const auto cores = static_cast<uint64_t>(std::max(1u, std::thread::hardware_concurrency()));
    const uint64_t threads =
        std::max<uint64_t>(1, NumberOption(argc, argv, "--threads").value_or(cores));

    std::atomic<uint64_t> next{0};
    std::mutex merge;
    Tally total;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (uint64_t t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            Tally mine;
            for (uint64_t i = next++; i < games; i = next++) {
                PlayGame(first + i, mine, false);
            }
            const std::lock_guard lock(merge);
            total.Add(mine);
        });
    }
    for (std::thread& worker : workers) worker.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu threads, seeds %llu to %llu\n", static_cast<unsigned long long>(threads),
                static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + games - 1));
    return PrintReport("engine soak", total, seconds, argv[0]) ? 0 : 1;
}

}  // namespace
}  // namespace taviro::soak

int main(int argc, char** argv) { return taviro::soak::Run(argc, argv); }
