// What both soaks report: counts, the slowest click with the game it came from, peak memory, and
// each failure with the seed that replays it.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taviro::soak {

struct Failure {
    uint64_t seed;
    int click;  // 0: before the first click
    std::string what;
};

struct Tally {
    int64_t games = 0;
    int64_t clicks = 0;
    int64_t slowestNs = 0;
    uint64_t slowestSeed = 0;
    int slowestClick = 0;
    std::vector<Failure> failures;

    void Time(int64_t ns, uint64_t seed, int click) {
        if (ns > slowestNs) {
            slowestNs = ns;
            slowestSeed = seed;
            slowestClick = click;
        }
    }
    void Add(const Tally& other) {
        games += other.games;
        clicks += other.clicks;
        if (other.slowestNs > slowestNs) {
            slowestNs = other.slowestNs;
            slowestSeed = other.slowestSeed;
            slowestClick = other.slowestClick;
        }
        failures.insert(failures.end(), other.failures.begin(), other.failures.end());
    }
};

// Peak resident memory of this process so far, in MiB.
inline double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Prints the summary; the caller's exit status is whether it found no failure.
inline bool PrintReport(const char* what, const Tally& tally, double seconds, const char* replay) {
    std::printf("%s: %lld games, %lld clicks in %.1f s\n", what,
                static_cast<long long>(tally.games), static_cast<long long>(tally.clicks), seconds);
    std::printf("slowest click: %.3f ms (seed %llu, click %d)\n",
                static_cast<double>(tally.slowestNs) / 1e6,
                static_cast<unsigned long long>(tally.slowestSeed), tally.slowestClick);
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    std::vector<Failure> failures = tally.failures;
    std::sort(failures.begin(), failures.end(),
              [](const Failure& a, const Failure& b) { return a.seed < b.seed; });
    // The first few name their seeds; more of the same fault would only bury the summary.
    constexpr std::size_t kShown = 20;
    for (std::size_t i = 0; i < failures.size() && i < kShown; ++i) {
        const Failure& f = failures[i];
        std::printf("FAILED seed %llu, click %d: %s\n  replay: %s --replay %llu\n",
                    static_cast<unsigned long long>(f.seed), f.click, f.what.c_str(), replay,
                    static_cast<unsigned long long>(f.seed));
    }
    std::printf("%zu failed games\n", failures.size());
    return failures.empty();
}

// "--name=value" or "--name value" among the arguments, as a number.
inline std::optional<uint64_t> NumberOption(int argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        if (arg == name && i + 1 < argc) {
            value = argv[i + 1];
        } else if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                   arg[name.size()] == '=') {
            value = arg.substr(name.size() + 1);
        } else {
            continue;
        }
        uint64_t number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc{} || end != value.data() + value.size()) {
            std::fprintf(stderr, "%.*s wants a number, not \"%.*s\"\n",
                         static_cast<int>(name.size()), name.data(), static_cast<int>(value.size()),
                         value.data());
            std::exit(2);
        }
        return number;
    }
    return std::nullopt;
}

}  // namespace taviro::soak
