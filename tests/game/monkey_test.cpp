// The monkey (tools/bot/Monkey.h): random input on every screen, the game's invariants after every
// frame. The short form here; `play_bot --monkey 1-220` plays over a million frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/bot/Monkey.h"

namespace {

TEST(Monkey, RandomInputOnEveryScreenKeepsTheInvariants) {
    std::set<std::string> screens;
    long long frames = 0;
    for (unsigned long long seed = 1; seed <= 24; ++seed) {
        const bot::MonkeyResult r = bot::runMonkey(seed, 4000);
        EXPECT_EQ(r.failure, "") << "monkey seed " << seed << " (replay: play_bot --monkey " << seed << " --frames " << r.frames << ")";
        frames += r.frames;
        screens.insert(r.screens.begin(), r.screens.end());
    }
    // A stray tap on the menu's Quit button ends a run early, as it would end the game.
    EXPECT_GE(frames, 24 * 4000 * 9 / 10);
    EXPECT_EQ(screens, (std::set<std::string>{"Start-qv", "Menu-qv", "LevelSelection-qv", "Game-qv", "Shop-qv", "BuyCoinPack-qv", "Settings-qv"}));
}

// A seed plays the same way twice, and its record replays in the game binary to the same store.
TEST(Monkey, ASeedReplays) {
    const bot::MonkeyResult a = bot::runMonkey(7, 3000), b = bot::runMonkey(7, 3000);
    EXPECT_EQ(a.script, b.script);
    const std::string dir = testing_support::makeTempDir("monkey-replay");
    const std::string script = testing_support::writeFile(dir + "/monkey.txt", a.script);
    const auto run = testing_support::runTavernola({"--headless", "--seed", "7", "--input", script, "--frames", "3000",
                                                    "--dump", dir + "/a.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto again = testing_support::runTavernola({"--headless", "--seed", "7", "--input", script, "--frames", "3000",
                                                      "--dump", dir + "/b.json"});
    EXPECT_EQ(testing_support::readFile(dir + "/a.json"), testing_support::readFile(dir + "/b.json"));
    std::filesystem::remove_all(dir);
}

// The checks do catch what they look for: a store that starts out broken fails at once.
TEST(Monkey, BrokenInvariantsAreCaught) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--pref", "PlayerMoney=-5"}, "the coins went negative"},
        {{"--pref", "userLevelAdvance=30"}, "progress out of range"},
    };
    for (const Case& c : cases) {
        const bot::MonkeyResult r = bot::runMonkey(1, 100, c.args);
        EXPECT_NE(r.failure.find(c.says), std::string::npos) << r.failure;
        EXPECT_EQ(r.frames, 1);
    }
}

}  // namespace
