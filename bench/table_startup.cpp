// Times the table's start-up against a bare Qt window with the same widgets, in the same run:
// from fork to the probe's line saying the first paint has been flushed. Runs the two in turn
// so that both see the same machine load, and prints medians and resident memory.
//
//   table_startup PROBE [RUNS]     (run under Xvfb; tools/table-startup does that)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
    double ms = 0;
    double cpuMs = 0;
    long rssKb = 0;
};

// Starts the probe, waits for its "painted" line and its exit.
bool RunOnce(const std::string& probe, const std::vector<std::string>& args, Sample& sample) {
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv{const_cast<char*>(probe.c_str())};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(probe.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    const auto painted = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (line.rfind("painted", 0) != 0) {
        return false;
    }
    sample.ms = std::chrono::duration<double, std::milli>(painted - start).count();
    const auto at = line.find("rss_kb=");
    sample.rssKb = at == std::string::npos ? -1 : std::atol(line.c_str() + at + 7);
    const auto cpu = line.find("cpu_ms=");
    sample.cpuMs = cpu == std::string::npos ? -1 : std::atof(line.c_str() + cpu + 7);
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROBE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string probe = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    const std::string layout = "/tmp/taviro-table-layout-" + std::to_string(getpid()) + ".tsv";

    Sample ignored;
    RunOnce(probe, {"layout", layout}, ignored);  // also warms the file cache for both
    std::vector<double> table;
    std::vector<double> bare;
    std::vector<double> tableCpu;
    std::vector<double> bareCpu;
    long tableRss = 0;
    long bareRss = 0;
    for (int i = 0; i < runs; ++i) {
        Sample s;
        if (!RunOnce(probe, {"bare", layout}, s)) {
            std::fprintf(stderr, "bare window run failed\n");
            return 1;
        }
        bare.push_back(s.ms);
        bareCpu.push_back(s.cpuMs);
        bareRss = std::max(bareRss, s.rssKb);
        if (!RunOnce(probe, {"table"}, s)) {
            std::fprintf(stderr, "table run failed\n");
            return 1;
        }
        table.push_back(s.ms);
        tableCpu.push_back(s.cpuMs);
        tableRss = std::max(tableRss, s.rssKb);
    }
    unlink(layout.c_str());
    const double t = Median(table);
    const double b = Median(bare);
    std::printf("runs each            %d\n", runs);
    std::printf("bare window          median %.1f ms, min %.1f ms, max RSS %.1f MB\n", b,
                *std::min_element(bare.begin(), bare.end()), static_cast<double>(bareRss) / 1024);
    std::printf("table                median %.1f ms, min %.1f ms, max RSS %.1f MB\n", t,
                *std::min_element(table.begin(), table.end()),
                static_cast<double>(tableRss) / 1024);
    std::printf("ratio table / bare   %.2f (wall clock, medians)\n", b > 0 ? t / b : 0.0);
    const double tc = Median(tableCpu);
    const double bc = Median(bareCpu);
    std::printf("processor time       bare %.1f ms, table %.1f ms, ratio %.2f (medians)\n", bc, tc,
                bc > 0 ? tc / bc : 0.0);
    return 0;
}
