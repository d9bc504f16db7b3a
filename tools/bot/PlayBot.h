// The play bot: plays the game headless the way a player does, through input only. Each frame it
// reads what the screen shows through the engine's public state (objects, their tags, names and
// positions, the field tables of their components and the shared statics, which are what the dump
// lists) and answers with pointer gestures, which go through the engine's input script. Everything
// it does is kept as input script text, so `tavernola --input` replays the run to the same end.
//
// It serves as a quick player would: the most urgent seated customer it can still serve, the
// grilled item put on first and the rest stacked while it cooks, cooking ahead for the next
// order, drinks, and candies for customers about to leave. Its reaction delay is the time between
// looking at the screen and starting the gesture it chose; a gesture takes a few frames more.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "tools/bot/Screen.h"

namespace bot {

// How the bot plays.
struct Settings {
    // Seconds between looking at the screen and starting the chosen gesture.
    double delay = 0.12;
    // Pointer moves of one drag (a drag takes this many frames plus two).
    int dragMoves = 8;
};

// One played career level.
struct LevelReport {
    int level = 0;
    bool won = false;
    int money = 0;         // money made in the shift
    int goal = 0;          // the level's goal
    double timeUsed = 0;   // seconds of the shift until it was decided
    int served = 0;        // customers who paid
    int lost = 0;          // customers who left without paying
    int peakMoney = 0;     // the most money held while a second of the shift was still left
};

// What a freeplay sample shows (the soak).
struct Sample {
    double gameSeconds = 0;
    long long frame = 0;
    size_t objects = 0;     // live scene objects
    size_t logLines = 0;    // lines the engine's log holds
    long rssKb = 0;         // resident memory of this process
    int served = 0, lost = 0;
};

// A game session played by the bot. `gameArgs` are the game's own command-line arguments
// (--headless is added); the same arguments with --input SCRIPT replay the run.
class Player {
public:
    Player(std::vector<std::string> gameArgs, Settings settings);
    ~Player();

    // Plays career levels `from` to `to` in order from wherever the game starts (start-up screen,
    // menu, career map), stopping at the first level lost or after `frameLimit` frames.
    std::vector<LevelReport> playCareer(int from, int to, long long frameLimit = 2'000'000);
    // Picks freeplay in the menu and plays `seconds` of game time, calling `sample` every
    // `everySeconds` of game time.
    void playFreeplay(double seconds, double everySeconds, const std::function<void(const Sample&)>& sample);

    // The input script of everything the bot did so far.
    const std::string& script() { return feeder_.record(); }
    // The game arguments the run used (without --input).
    const std::vector<std::string>& gameArgs() const { return args_; }
    app::Session& session() { return *session_; }
    long long frame() const;

private:
    struct Brain;
    void step();
    std::vector<std::string> args_;
    Settings settings_;
    std::unique_ptr<app::Session> session_;
    std::unique_ptr<Brain> brain_;
    Feeder feeder_;
};

// The resident memory of this process in KiB (0 where it cannot be read).
long residentKb();

}  // namespace bot
