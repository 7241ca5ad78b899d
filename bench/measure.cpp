// Runs commands in turn and prints each one's median wall time, CPU time (user and
// system, all threads), minor page faults and peak memory (from wait4's rusage), and the
// ratios of the first to the second.
// Usage: measure RUNS -- CMD1 [ARGS] -- CMD2 [ARGS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// cpuSeconds already contains systemSeconds, so the two must not be added together.
struct Run {
    double seconds;
    double cpuSeconds;
    double systemSeconds;
    long minorFaults;
    long maxrssKiB;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Expects argv to end in a null pointer. A failed exec leaves the child with status 127, so it
// counts as a failure like a nonzero exit or death by a signal; out is filled even then.
bool RunOnce(const std::vector<char*>& argv, Run& out) {
    // Taken before the fork, so wall time includes creating the process and loading the program.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, whereas RUSAGE_CHILDREN would add up the earlier
    // runs.
    if (::wait4(pid, &status, 0, &usage) != pid) return false;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    out.systemSeconds = Seconds(usage.ru_stime);
    out.minorFaults = usage.ru_minflt;
    out.maxrssKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename T>
T Median(std::vector<T> v) {
    // v is a copy, so the caller's order survives. An even count gives the upper middle value: of
    // 4, the third smallest.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: %s RUNS -- CMD1 [ARGS] -- CMD2 [ARGS]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<char*>> commands(1);
    for (int i = 3; i < argc; ++i) {
        // Each separator opens a new command: "3 -- a x -- b" gives {a, x} and {b}. A measured
        // command therefore cannot itself be passed "--".
        if (std::strcmp(argv[i], "--") == 0) {
            commands.emplace_back();
            continue;
        }
        commands.back().push_back(argv[i]);
    }
    for (auto& c : commands) c.push_back(nullptr);
    std::vector<std::vector<Run>> results(commands.size());
    // Interleaved, so that a passing load on the machine falls on both alike.
    for (int r = 0; r < runs; ++r) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            Run run{};
            // One failed run ends everything with status 1, before any medians are printed.
            if (!RunOnce(commands[c], run)) {
                std::fprintf(stderr, "%s failed\n", commands[c][0]);
                return 1;
            }
            results[c].push_back(run);
        }
    }
    std::vector<long> medianRss;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        std::vector<double> t, cpu, sys;
        std::vector<long> faults, m;
        for (const Run& run : results[c]) {
            t.push_back(run.seconds);
            cpu.push_back(run.cpuSeconds);
            sys.push_back(run.systemSeconds);
            faults.push_back(run.minorFaults);
            m.push_back(run.maxrssKiB);
        }
        medianRss.push_back(Median(m));
        std::printf("%-16s median %.1f ms, CPU %.1f ms (system %.1f), %ld minor faults, peak memory %.1f MiB (%d runs)\n",
                    commands[c][0] ? commands[c][0] : "?", Median(t) * 1000, Median(cpu) * 1000, Median(sys) * 1000, Median(faults),
                    medianRss.back() / 1024.0, runs);
    }
    // Only the first two commands are compared; further ones just get their own line.
    if (commands.size() >= 2) {
        std::vector<double> ratios, cpuRatios;
        for (int r = 0; r < runs; ++r) {
            // Divided round by round, then the median taken: times 10, 20, 30 against 10, 10, 30
            // give 1, 2, 1 and so 1, though the medians' ratio is 2.
            ratios.push_back(results[0][r].seconds / results[1][r].seconds);
            // Rounds with no measurable CPU time are left out to avoid dividing by zero; if none
            // remain, 0.0 is printed.
            if (results[1][r].cpuSeconds > 0) cpuRatios.push_back(results[0][r].cpuSeconds / results[1][r].cpuSeconds);
        }
        std::printf("median time ratio %.3f, CPU time ratio %.3f, memory difference %+.1f MiB\n", Median(ratios),
                    cpuRatios.empty() ? 0.0 : Median(cpuRatios), (medianRss[0] - medianRss[1]) / 1024.0);
    }
    return 0;
}
