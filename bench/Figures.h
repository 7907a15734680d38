// How a benchmark states its figures: the median of its rounds, a line for people, and a
// `BENCH name value aim verdict` line that `make bench` gathers into one table.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace figures {

// What a figure should be: at most or at least a value, or nothing (reported for reference).
struct Aim {
    enum class Kind { None, AtMost, AtLeast } kind = Kind::None;
    double value = 0;
    static Aim none() { return {}; }
    static Aim atMost(double v) { return {Kind::AtMost, v}; }
    static Aim atLeast(double v) { return {Kind::AtLeast, v}; }
};

// The middle of the rounds (the mean of the two middle ones for an even count): one slow
// round, when another program took the machine, moves it no more than a fast one.
inline double median(std::vector<double> rounds) {
    if (rounds.empty()) return 0;
    std::sort(rounds.begin(), rounds.end());
    size_t n = rounds.size();
    return n % 2 ? rounds[n / 2] : (rounds[n / 2 - 1] + rounds[n / 2]) * 0.5;
}

// `name` is one word (the table's key); `what` says what was measured, for people.
inline void report(const std::string& name, const std::string& what, double value, Aim aim) {
    std::string aimText = "-", verdict = "-", aimWords = "no aim";
    char buf[64];
    if (aim.kind != Aim::Kind::None) {
        std::snprintf(buf, sizeof buf, "%g", aim.value);
        bool atMost = aim.kind == Aim::Kind::AtMost;
        aimText = std::string(atMost ? "<=" : ">=") + buf;
        aimWords = std::string(atMost ? "aim: at most " : "aim: at least ") + buf;
        verdict = (atMost ? value <= aim.value : value >= aim.value) ? "ok" : "MISSED";
    }
    std::printf("%s: %.3g (%s)%s%s\n", what.c_str(), value, aimWords.c_str(), verdict == "-" ? "" : " ",
                verdict == "-" ? "" : verdict.c_str());
    std::printf("BENCH %s %.4g %s %s\n", name.c_str(), value, aimText.c_str(), verdict.c_str());
    std::fflush(stdout);
}

}  // namespace figures
