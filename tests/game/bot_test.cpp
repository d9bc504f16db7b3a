// The play bot (tools/bot): it wins the whole career through input alone, its record replays to
// the same end in the game binary, and hours of freeplay leave the scene no larger. The long
// forms (the pace of every level, ten hours of freeplay, a million monkey frames) are play_bot's
// command line, named in the README.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"
#include "tools/bot/Pace.h"
#include "tools/bot/PlayBot.h"

namespace {

using Json = nlohmann::json;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PlayBot, WinsTheCareerInOrderAndItsRecordReplays) {
    bot::Player player({"--seed", "1"}, bot::Settings{});
    const auto reports = player.playCareer(1, 24);
    ASSERT_EQ(reports.size(), 24u);
    for (size_t i = 0; i < reports.size(); ++i) {
        const bot::LevelReport& r = reports[i];
        SCOPED_TRACE("level " + std::to_string(r.level));
        EXPECT_EQ(r.level, static_cast<int>(i) + 1);
        EXPECT_TRUE(r.won);
        EXPECT_GE(r.money, r.goal);
        EXPECT_GT(r.goal, 0);
        EXPECT_GT(r.served, 0);
        EXPECT_GT(r.timeUsed, 0);
    }
    eng::PrefStore& prefs = player.session().engine().prefs();
    EXPECT_EQ(prefs.getInt("userLevelAdvance", 0), 24);
    const int coins = prefs.getInt("PlayerMoney", 0);
    EXPECT_GT(coins, 0);

    // Nothing but the recorded input: the game binary, from an empty store, ends the same way.
    const std::string dir = testing_support::makeTempDir("bot-replay");
    const std::string script = testing_support::writeFile(dir + "/career.txt", player.script());
    const auto run = testing_support::runTavernola({"--headless", "--seed", "1", "--input", script, "--frames",
                                                    std::to_string(player.frame()), "--dump", dir + "/dump.json",
                                                    "--log", dir + "/log.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(testing_support::readFile(dir + "/dump.json"));
    EXPECT_EQ(dump["prefs"]["userLevelAdvance"], 24);
    EXPECT_EQ(dump["prefs"]["PlayerMoney"], coins);
    const std::string log = testing_support::readFile(dir + "/log.txt");
    EXPECT_EQ(count(log, "Wow, You beat the level! :)"), 24);
    EXPECT_EQ(count(log, "Time is up! You have failed :("), 0);
    std::filesystem::remove_all(dir);
}

// The script holds gestures only: pointer drags and taps, nothing that reaches into the game.
TEST(PlayBot, PlaysThroughGesturesAlone) {
    bot::Player player({"--seed", "4"}, bot::Settings{});
    player.playCareer(1, 2);
    std::istringstream in(player.script());
    int gestures = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        long long frame = 0;
        std::string command;
        words >> frame >> command;
        EXPECT_TRUE(command == "drag" || command == "tap") << line;
        ++gestures;
    }
    EXPECT_GT(gestures, 20);
}

// A slower player does worse: the reaction delay is what the level curve is measured with.
TEST(PlayBot, ASlowerBotServesFewer) {
    auto served = [](double delay) {
        bot::Settings s;
        s.delay = delay;
        bot::Player p({"--seed", "2", "--screen", "LevelSelection-qv", "--pref", "userLevelAdvance=23"}, s);
        const auto r = p.playCareer(24, 24);
        return r.empty() ? -1 : r.front().peakMoney;
    };
    const int quick = served(0.12), slow = served(2.5);
    EXPECT_GT(quick, 0);
    EXPECT_LT(slow, quick / 2);
}

// Freeplay for twenty minutes of game time: customers keep coming and being served, and after
// the first minutes the scene holds no more objects than it did then (play_bot --soak is the
// ten-hour form).
TEST(PlayBotSoak, FreeplayKeepsTheSceneFlat) {
    bot::Player player({"--seed", "2"}, bot::Settings{});
    std::vector<bot::Sample> samples;
    player.playFreeplay(1200, 60, [&](const bot::Sample& s) { samples.push_back(s); });
    ASSERT_GE(samples.size(), 20u);
    // Most objects seen after a warm-up of two samples, in the first half and in the second.
    size_t early = 0, late = 0;
    const size_t half = samples.size() / 2;
    for (size_t i = 2; i < half; ++i) early = std::max(early, samples[i].objects);
    for (size_t i = half; i < samples.size(); ++i) late = std::max(late, samples[i].objects);
    EXPECT_LE(late, early + 25);
    EXPECT_GT(samples.back().served, samples[samples.size() / 2].served);
    EXPECT_GT(samples.back().served, 60);
}

}  // namespace

namespace {

// The level curve, measured by the bot: a level's pace is the largest reaction delay (0.1 s
// steps) up to which the bot wins at least 3 of 5 seeds. `play_bot --pace 1-24` plays every
// level at every delay (the long form); here three levels along the curve: at its pace the bot
// still wins 3 of 5, a tenth of a second slower it no longer does.
TEST(LevelCurve, ThreeLevelsHaveTheirPace) {
    struct Point {
        int level;
        double pace;
    };
    for (const Point p : {Point{1, 2.2}, Point{12, 1.3}, Point{24, 0.5}}) {
        SCOPED_TRACE("level " + std::to_string(p.level));
        EXPECT_GE(bot::winsOf(p.level, 5, p.pace), 3);
        EXPECT_LT(bot::winsOf(p.level, 5, p.pace + 0.1), 3);
    }
}

}  // namespace
