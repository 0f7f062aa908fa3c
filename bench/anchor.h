#pragma once
// A piece of the program's work measured against its anchor, the bare library doing the
// same job over the same data, in the same run: the two take turns, round by round, so
// that whatever else the machine is doing weighs on both alike. Each measure prints one
// line that scripts read,
//
//   anchor-ratio NAME MEDIAN_RATIO GOAL
//
// the median of the rounds' ratios (program time / anchor time), and one line of the
// median times for people. `make bench` fails when a ratio is above its goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <type_traits>
#include <vector>

namespace quelt::bench {

// One run of a piece of work: timed here, or answering its own milliseconds (a process
// that tells when it got there).
struct Work {
    template <class F>
    Work(F f) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, double>) ownTime = std::move(f);
        else run = std::move(f);
    }
    std::function<void()> run;
    std::function<double()> ownTime;
};

struct AnchorMeasure {
    const char* name;
    double goal;
    Work program;  // one round of the program's work
    Work anchor;   // the same job done by the bare library
    // Untimed, after each timed run of either: brings the data back to where it was.
    std::function<void()> restore = {};
    int rounds = 7;  // at least five
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One warm-up run of each, then the rounds, the program first in one round and the
// anchor first in the next. Prints the lines and answers the median ratio.
inline double measureAnchor(const AnchorMeasure& m) {
    auto timed = [&m](const Work& work) {
        double took = 0;
        if (work.ownTime) {
            took = work.ownTime();
        } else {
            const auto start = std::chrono::steady_clock::now();
            work.run();
            took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        if (m.restore) m.restore();
        return took;
    };
    timed(m.program);
    timed(m.anchor);
    std::vector<double> programMs, anchorMs, ratios;
    for (int round = 0; round < std::max(5, m.rounds); ++round) {
        double p = 0, a = 0;
        if (round % 2 == 0) {
            p = timed(m.program);
            a = timed(m.anchor);
        } else {
            a = timed(m.anchor);
            p = timed(m.program);
        }
        programMs.push_back(p);
        anchorMs.push_back(a);
        ratios.push_back(a > 0 ? p / a : 0);
    }
    const double ratio = median(ratios);
    std::printf("# %s: program %.2f ms, anchor %.2f ms (medians of %zu rounds), ratios %.2f to %.2f\n", m.name,
                median(programMs), median(anchorMs), ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("anchor-ratio %s %.2f %.2f\n", m.name, ratio, m.goal);
    std::fflush(stdout);
    return ratio;
}

}  // namespace quelt::bench
