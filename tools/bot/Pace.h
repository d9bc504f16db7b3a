// A level's pace: the largest reaction delay, in steps of 0.1 s up to 3.0 s, up to which the play
// bot wins at least 3 of 5 seeds of the level (each started from the career map with the levels
// before it passed): it wins so at that delay and at every quicker one. Every delay is played
// (seeds in parallel processes), so the largest delay with 3 wins anywhere is known too.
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

struct Pace {
    double pace = 0;  // seconds; 0 when not even a 0.1 s bot wins
    double best = 0;  // the largest delay with 3 of 5 won, whatever the quicker ones did
};

// Level -> its pace; `progress` gets each level's wins by delay.
std::map<int, Pace> measurePace(const PaceOptions& options, const std::function<void(const std::string&)>& progress);

}  // namespace bot
