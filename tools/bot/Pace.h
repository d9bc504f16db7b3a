// A level's pace: the largest reaction delay (in steps of 0.1 s, up to 3.0 s) at which the play
// bot wins at least 3 of 5 seeds of the level, each started from the career map with the levels
// before it passed. The search halves the range of delays (a slower bot never wins more often,
// which the short test checks on a few levels), and runs the seeds in parallel processes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/bot/PlayBot.h"

namespace bot {

// The level played from the career map with `seed` at `delay` (no report: not reached).
LevelReport playLevel(int level, unsigned long long seed, double delay, const std::string& content = "");
// One try: the level played from the career map with `seed` at `delay`; true when won.
bool winsLevel(int level, unsigned long long seed, double delay, const std::string& content = "");
// Wins of seeds 1 .. `seeds` at `delay`.
int winsOf(int level, int seeds, double delay, const std::string& content = "");

// fn(0) .. fn(count - 1), each in a child process of its own, `jobs` at once (each run of the
// game keeps shared statics, so runs in parallel need processes of their own).
std::vector<int> inChildren(size_t count, int jobs, const std::function<int(size_t)>& fn);

struct PaceOptions {
    int from = 1, to = 24;
    int seeds = 5;
    int jobs = 4;              // processes at once
    std::string content;       // "" = the game's content
    double maxDelay = 3.0;
};

// Level -> pace in seconds (0 when not even a 0.1 s bot wins); `progress` gets a line per step.
std::map<int, double> measurePace(const PaceOptions& options, const std::function<void(const std::string&)>& progress);

}  // namespace bot
