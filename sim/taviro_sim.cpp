// taviro-sim: plays many games headless with a named policy and prints how they scored.
//
//   taviro-sim [--policy random|greedy|weighted|advised|clairvoyant] [--games N] [--seed S]
//              [--threads T] [--rollouts R] [--budget MS] [--jobs J] [--search race|uniform]
//              [--rollout-player weighted|greedy] [--beam W] [--nodes N] [--against POLICY]
//              [--png FILE] [--scores FILE]
//   taviro-sim --help
//
// Game i (1..N) is the deal that seed S + i gives the window, so two policies run with the same
// seed play the same deals. --rollouts caps the advised player's rollouts per move at each
// decision (it then runs single-threaded per game, the games spread over the threads).
// --budget gives the advised player the hint as the window asks for it instead: at most MS
// milliseconds of wall time a decision on T worker threads (--threads, 2 unless given), stopping
// early when the best move is clear; --jobs games are played at once (1 unless given), so that
// J * T cores are busy. Without --budget, --jobs is the same as --threads. --search uniform gives
// every move every round of rollouts, as the advisor did before it dropped clearly worse moves.
// --rollout-player greedy has the advisor's rollouts played by the greedy player, as before the
// weighted player (value_policy.h) took them over; the weighted player also plays alone.
// The clairvoyant player knows the deal's whole future (clairvoyant.h): its score is the best
// line its beam of W positions found, and the ceiling's upper bound after a proving search of at
// most N positions is printed beside it; --scores then adds that bound to each line.
// --scores writes one line per game, "seed score", for comparing two policies game by game.
// --against plays every deal with a second policy too and prints the mean difference with its
// 95% interval, paired by deal (the deal's luck cancels out); --scores then adds its score.
#include "advised_policy.h"
#include "clairvoyant.h"
#include "play_game.h"
#include "policy.h"
#include "value_policy.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace taviro;
using namespace taviro::sim;

struct Options {
    std::string policy = "greedy";
    std::string against;
    int games = 10000;
    uint64_t seed = 0;
    int threads = 0;
    int rollouts = 64;
    bool rolloutsGiven = false;
    int budgetMs = 0;  // 0: no time budget, rollout counts bound each decision
    bool race = true;  // the advisor drops moves that are clearly worse
    bool weightedRollouts = true;
    int jobs = 0;  // games at once; 0: as --threads says (with --budget, 1)
    ClairvoyantOptions clairvoyant;
    std::string png;
    std::string scores;
};

// Asked for, the usage goes to standard output; after a wrong option, to standard error.
void Usage(FILE* out) {
    std::fputs(
        "usage: taviro-sim [--policy random|greedy|weighted|advised|clairvoyant] [--games N]\n"
        "                  [--seed S] [--threads T] [--rollouts R] [--budget MS] [--jobs J]\n"
        "                  [--search race|uniform] [--rollout-player weighted|greedy]\n"
        "                  [--beam W] [--nodes N]\n"
        "                  [--against POLICY] [--png FILE] [--scores FILE]\n"
        "       taviro-sim --help\n",
        out);
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--policy") {
            o.policy = value;
        } else if (arg == "--against") {
            o.against = value;
        } else if (arg == "--png") {
            o.png = value;
        } else if (arg == "--scores") {
            o.scores = value;
        } else if (arg == "--search") {
            if (std::string(value) != "race" && std::string(value) != "uniform") return false;
            o.race = std::string(value) == "race";
        } else if (arg == "--rollout-player") {
            if (std::string(value) != "weighted" && std::string(value) != "greedy") return false;
            o.weightedRollouts = std::string(value) == "weighted";
        } else {
            const long long n = std::strtoll(value, &end, 10);
            if (end == value || *end != '\0' || n < 0) return false;
            if (arg == "--games")
                o.games = static_cast<int>(n);
            else if (arg == "--seed")
                o.seed = static_cast<uint64_t>(n);
            else if (arg == "--threads")
                o.threads = static_cast<int>(n);
            else if (arg == "--rollouts") {
                o.rollouts = static_cast<int>(n);
                o.rolloutsGiven = true;
            } else if (arg == "--budget")
                o.budgetMs = static_cast<int>(n);
            else if (arg == "--jobs")
                o.jobs = static_cast<int>(n);
            else if (arg == "--beam")
                o.clairvoyant.beamWidth = static_cast<int>(n);
            else if (arg == "--nodes")
                o.clairvoyant.nodeBudget = n;
            else
                return false;
        }
    }
    const auto known = [](const std::string& p) {
        return p == "random" || p == "greedy" || p == "weighted" || p == "advised" ||
               p == "clairvoyant";
    };
    return known(o.policy) && (o.against.empty() || known(o.against)) && o.games > 0 &&
           o.rollouts > 0;
}

std::unique_ptr<Policy> MakePolicy(const std::string& name, const Options& o, uint64_t seed) {
    if (name == "random") return std::make_unique<RandomPolicy>(seed * 7919 + 1);
    if (name == "greedy") return std::make_unique<GreedyPolicy>();
    if (name == "weighted") return std::make_unique<ValuePolicy>();
    AdvisorOptions advisor;
    advisor.dropClearlyWorse = o.race;
    advisor.weightedRollouts = o.weightedRollouts;
    if (o.budgetMs > 0) {
        // The hint as the window asks for it: its defaults, the budget and threads given.
        advisor.budget = std::chrono::milliseconds(o.budgetMs);
        advisor.threads = o.threads > 0 ? o.threads : 2;
        if (o.rolloutsGiven) advisor.maxRollouts = o.rollouts;
        return std::make_unique<AdvisedPolicy>(advisor, seed);
    }
    advisor.threads = 1;
    advisor.budget = std::chrono::hours(1);  // rollout counts, not the clock, bound each decision
    advisor.minRollouts = std::min(16, o.rollouts);
    advisor.maxRollouts = o.rollouts;
    return std::make_unique<AdvisedPolicy>(advisor, seed);
}

// Bars of the scores 0..12, each with its count above it.
bool WriteHistogram(const std::string& path, const std::array<int, 13>& counts,
                    const std::string& title) {
    // QGuiApplication keeps references to argc and argv, so both are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "taviro-sim";
    char* argv[] = {name, nullptr};
    // Lets the picture be drawn without a display; a platform already named in the environment is
    // kept. The application object itself is needed because text is drawn with its fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int width = 720, height = 400, left = 50, bottom = 350, top = 60;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(QRect(0, 10, width, 30), Qt::AlignCenter, QString::fromStdString(title));
    // Starts at 1 so that the bar heights never divide by zero.
    int most = 1;
    for (int c : counts) most = std::max(most, c);
    // With these sizes 620 / 13 gives 47 pixels per score, of which the bar takes 39, with 4 left
    // free on either side.
    const int step = (width - 2 * left) / 13;
    for (int score = 0; score <= 12; ++score) {
        // The tallest bar is 290 pixels high and the others are in proportion: 50 games where the
        // most is 200 give 72.5, rounded to 73.
        const int h = static_cast<int>(std::lround(double(counts[score]) * (bottom - top) / most));
        const QRect bar(left + score * step + 4, bottom - h, step - 8, h);
        p.fillRect(bar, QColor(70, 110, 170));
        // The count is given 10 pixels more than the bar on each side, for long numbers. Over the
        // tallest bar it starts at 42, just below the title's box, which ends at 40.
        p.drawText(QRect(bar.left() - 10, bar.top() - 18, bar.width() + 20, 16), Qt::AlignCenter,
                   QString::number(counts[score]));
        p.drawText(QRect(bar.left(), bottom + 4, bar.width(), 16), Qt::AlignCenter,
                   QString::number(score));
    }
    p.drawLine(left, bottom, width - left, bottom);
    p.drawText(QRect(0, bottom + 22, width, 20), Qt::AlignCenter, QStringLiteral("баллы"));
    p.end();
    return image.save(QString::fromStdString(path), "PNG");
}

struct Results {
    std::vector<int16_t> scores;  // by game
    std::vector<int16_t> others;  // by game, with --against
    std::vector<int16_t> bounds;  // by game, the clairvoyant's upper bound
    int unfinished = 0;
    int threads = 0;
    double seconds = 0;
};

// One deal with the named player; `bound` is the most any player could score on it (12 unless
// the player is the clairvoyant one).
RolloutResult Play(const std::string& name, const Options& o, uint64_t seed, int16_t& bound) {
    bound = 12;
    if (name != "clairvoyant") {
        const auto policy = MakePolicy(name, o, seed);
        return PlayGame(seed, *policy);
    }
    SilentHost host;
    GameState s{};
    SeededRandom random(seed);
    Game g{s, host, random};
    NewGame(g);
    const ClairvoyantResult c = SolveClairvoyant(s, random, o.clairvoyant);
    bound = c.bound;
    return {c.best, true};
}

// Games played at once. With a time budget, each game's advisor has --threads workers of its own.
int GamesAtOnce(const Options& o) {
    int n = o.jobs;
    if (n <= 0 && o.budgetMs > 0) n = 1;
    if (n <= 0) n = o.threads;
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, std::min(n, o.games));
}

// Plays every game, and with --against every deal again with the second policy, on the threads.
Results PlayAll(const Options& o) {
    Results r;
    r.threads = GamesAtOnce(o);
    r.scores.resize(static_cast<size_t>(o.games));
    r.others.resize(o.against.empty() ? 0 : static_cast<size_t>(o.games));
    r.bounds.resize(static_cast<size_t>(o.games));
    std::atomic<int> next{0};
    std::atomic<int> unfinished{0};
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        for (int i = next++; i < o.games; i = next++) {
            const uint64_t seed = o.seed + static_cast<uint64_t>(i) + 1;
            const RolloutResult a = Play(o.policy, o, seed, r.bounds[static_cast<size_t>(i)]);
            if (!a.ended) ++unfinished;
            r.scores[static_cast<size_t>(i)] = a.score;
            if (o.against.empty()) continue;
            int16_t bound = 0;
            const RolloutResult b = Play(o.against, o, seed, bound);
            if (!b.ended) ++unfinished;
            r.others[static_cast<size_t>(i)] = b.score;
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < r.threads; ++t) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.unfinished = unfinished.load();
    return r;
}

// The clairvoyant's ceiling: where its best line is proved best, and the upper bound elsewhere.
void PrintBounds(const Options& o, const Results& r) {
    int exact = 0;
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < o.games; ++i) {
        const int16_t bound = r.bounds[static_cast<size_t>(i)];
        exact += bound == r.scores[static_cast<size_t>(i)];
        sum += bound;
        squares += double(bound) * bound;
    }
    const double mean = sum / o.games;
    const double sd =
        o.games > 1 ? std::sqrt(std::max(0.0, (squares - sum * mean) / (o.games - 1))) : 0;
    std::printf("clairvoyant: beam %d, proof up to %lld positions; exact on %d of %d deals\n",
                o.clairvoyant.beamWidth, static_cast<long long>(o.clairvoyant.nodeBudget), exact,
                o.games);
    std::printf("upper bound: mean %.3f +- %.3f (95%%)\n", mean, 1.96 * sd / std::sqrt(o.games));
}

// The games' scores, their spread and the verdict bands; returns the mean.
double PrintScores(const Options& o, const Results& r, std::array<int, 13>& counts) {
    double sum = 0;
    for (int16_t s : r.scores) {
        ++counts[static_cast<size_t>(s)];
        sum += s;
    }
    const double mean = sum / o.games;
    double squares = 0;
    for (int16_t s : r.scores) squares += (s - mean) * (s - mean);
    const double sd = o.games > 1 ? std::sqrt(squares / (o.games - 1)) : 0;

    std::printf("policy %s, %d games (seeds %llu..%llu), %d at once, %.1f s\n", o.policy.c_str(),
                o.games, static_cast<unsigned long long>(o.seed + 1),
                static_cast<unsigned long long>(o.seed + static_cast<uint64_t>(o.games)), r.threads,
                r.seconds);
    if (o.policy == "advised" && o.budgetMs > 0) {
        std::printf("advisor: %d ms a decision on %d threads, %s search\n", o.budgetMs,
                    o.threads > 0 ? o.threads : 2, o.race ? "racing" : "uniform");
    } else if (o.policy == "advised") {
        std::printf("advisor: up to %d rollouts per move\n", o.rollouts);
    }
    if (o.policy == "advised") {
        std::printf("rollouts played by the %s player\n",
                    o.weightedRollouts ? "weighted" : "greedy");
    }
    std::printf("mean score %.3f +- %.3f (95%%), sd %.3f\n", mean, 1.96 * sd / std::sqrt(o.games),
                sd);
    if (o.policy == "clairvoyant") PrintBounds(o, r);
    std::printf("score  games  share\n");
    for (int s = 0; s <= 12; ++s) {
        std::printf("%5d  %5d  %5.1f%%\n", s, counts[static_cast<size_t>(s)],
                    100.0 * counts[static_cast<size_t>(s)] / o.games);
    }
    // The verdict bands of the end box.
    int loss = 0;
    for (int s = 0; s <= 8; ++s) loss += counts[static_cast<size_t>(s)];
    std::printf(
        "verdicts: defeat (0-8) %d, weak taviro (9) %d, taviro (10-11) %d, victory (12) %d\n", loss,
        counts[9], counts[10] + counts[11], counts[12]);
    return mean;
}

// The second policy on the same deals: the mean difference, paired by deal.
void PrintAgainst(const Options& o, const Results& r) {
    double sum = 0;
    double otherSum = 0;
    int better = 0, worse = 0;
    for (int i = 0; i < o.games; ++i) {
        const int16_t mine = r.scores[static_cast<size_t>(i)];
        const int16_t theirs = r.others[static_cast<size_t>(i)];
        sum += mine;
        otherSum += theirs;
        better += mine > theirs;
        worse += mine < theirs;
    }
    const double diffMean = (sum - otherSum) / o.games;
    double diffSquares = 0;
    for (int i = 0; i < o.games; ++i) {
        const double d = r.scores[static_cast<size_t>(i)] - r.others[static_cast<size_t>(i)];
        diffSquares += (d - diffMean) * (d - diffMean);
    }
    const double diffSd = o.games > 1 ? std::sqrt(diffSquares / (o.games - 1)) : 0;
    std::printf(
        "against %s on the same deals: its mean %.3f, difference %+.3f +- %.3f (95%%, "
        "paired), better in %d games, worse in %d\n",
        o.against.c_str(), otherSum / o.games, diffMean, 1.96 * diffSd / std::sqrt(o.games), better,
        worse);
}

// One line per game, "seed score" (and the second policy's score).
bool WriteScores(const Options& o, const Results& r) {
    FILE* out = std::fopen(o.scores.c_str(), "w");
    if (out == nullptr) return false;
    for (int i = 0; i < o.games; ++i) {
        std::fprintf(out, "%llu %d",
                     static_cast<unsigned long long>(o.seed + static_cast<uint64_t>(i) + 1),
                     r.scores[static_cast<size_t>(i)]);
        if (o.policy == "clairvoyant") std::fprintf(out, " %d", r.bounds[static_cast<size_t>(i)]);
        if (!o.against.empty()) std::fprintf(out, " %d", r.others[static_cast<size_t>(i)]);
        std::fputc('\n', out);
    }
    std::fclose(out);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        Usage(stdout);
        return 0;
    }
    Options o;
    if (!Parse(argc, argv, o)) {
        Usage(stderr);
        return 2;
    }
    const Results r = PlayAll(o);
    std::array<int, 13> counts{};
    const double mean = PrintScores(o, r, counts);
    if (!o.against.empty()) PrintAgainst(o, r);
    if (r.unfinished > 0) std::printf("games that did not end: %d\n", r.unfinished);

    if (!o.scores.empty() && !WriteScores(o, r)) {
        std::fprintf(stderr, "could not write %s\n", o.scores.c_str());
        return 1;
    }
    if (!o.png.empty()) {
        char title[160];
        std::snprintf(title, sizeof title, "%s: %d игр, средний балл %.2f", o.policy.c_str(),
                      o.games, mean);
        if (!WriteHistogram(o.png, counts, title)) {
            std::fprintf(stderr, "could not write %s\n", o.png.c_str());
            return 1;
        }
    }
    return r.unfinished > 0 ? 1 : 0;
}
