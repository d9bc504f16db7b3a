// The monkey: random touches, drags, taps, presses and keys, on whatever screen is up, written as
// input script lines (so a run replays with `tavernola --input`), with the game's own invariants
// checked after every frame:
//   - the coins ("PlayerMoney") never go negative and change only through their three writers:
//     a career prize when a shift is won, a coin pack taken, a shop item bought (its price, in
//     the frame in which the item becomes bought);
//   - a bought shop item stays bought; the career progress never shrinks and stays within 0..24;
//   - one screen is live: the current screen is one of the game's and it has one main camera;
//   - no crash (a fault of the game ends the run with its message).
// Half the gestures aim at an object that takes taps (anything with a collider), so the monkey
// gets through the menus onto every screen; the rest land anywhere.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace bot {

struct MonkeyResult {
    unsigned long long seed = 0;
    long long frames = 0;             // frames played (fewer when a tap quit the game)
    std::string failure;              // "" when every invariant held; else what broke, and when
    std::set<std::string> screens;    // screens seen
    std::string script;               // the input the monkey gave
};

// Plays `frames` frames from the start-up screen with game seed and monkey seed `seed`, from a
// fresh store (or the store given by `extraArgs`, the game's own arguments).
MonkeyResult runMonkey(unsigned long long seed, long long frames, const std::vector<std::string>& extraArgs = {});

}  // namespace bot
