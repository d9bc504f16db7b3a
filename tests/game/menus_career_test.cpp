// The career path end to end through the game binary: from the main menu to the career map, level
// 1 won by serving customers through the kitchen, the end panel's "End-Next" back to the map with
// level 2 open and pulsing, and the prize and progress still stored when the game starts again.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/game/kitchen_scenario.h"

namespace {

using namespace kitchen_test;

// One run of the binary from `screen` (seed 3, frame time 0.02 s) with an input script.
Outcome runFrom(const std::string& screen, long long frames, const std::string& script, const std::string& store) {
    const std::string dir = testing_support::makeTempDir("career-run");
    const auto p = testing_support::runTavernola({"--headless", "--screen", screen, "--seed", "3", "--frames", std::to_string(frames),
                                                  "--input", testing_support::writeFile(dir + "/input.txt", script), "--prefs", store,
                                                  "--log", dir + "/log.txt", "--dump", dir + "/dump.json"});
    Outcome o;
    o.status = p.status;
    o.err = p.err;
    std::istringstream log(testing_support::readFile(dir + "/log.txt"));
    for (std::string line; std::getline(log, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) o.log.push_back({std::stoll(line.substr(0, tab)), line.substr(tab + 1)});
    }
    const std::string dump = testing_support::readFile(dir + "/dump.json");
    if (!dump.empty()) o.dump = Json::parse(dump);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(o.status, 0) << o.err;
    return o;
}

int paidSum(const Outcome& o) {
    int sum = 0;
    for (const auto& l : o.lines("FinalMoney: ")) sum += std::stoi(l.text.substr(12));
    return sum;
}

TEST(CareerPath, FromTheMenuThroughAWonLevelToTheNextOneAndIntoTheNextRun) {
    const std::string dir = testing_support::makeTempDir("career-store");
    const std::string store = dir + "/prefs.txt";
    const auto recipes = productIngredients();
    const long long frames = 2500;
    // The menu's career button (released at 11, the map from 62), then level 1 (released at 81,
    // the shift 0.25 s later).
    Kitchen k;
    k.script.line("10 tap @Button-02");
    k.script.line("80 tap @Level-1");
    auto fresh = [&](const std::string& script) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return runFrom("Menu-qv", frames, script, store);
    };
    // Serve one customer after the other, planned from the run before, until the level is won.
    long long free = 100;
    std::set<std::string> planned;
    Outcome o = fresh(k.script.text);
    while (o.count("Wow, You beat the level! :)") == 0) {
        bool added = false;
        for (const auto& c : customers(o)) {
            if (!planned.insert(c.name).second) continue;
            ASSERT_EQ(c.product, "Classic Burger") << "level 1 serves only its own product";
            free = k.serve(c, recipes.at(c.product), std::max(free, c.arrived + 2));
            added = true;
            break;
        }
        ASSERT_TRUE(added) << "no customer left to serve";
        o = fresh(k.script.text);
    }
    const long long won = o.firstFrame("Wow, You beat the level! :)");
    EXPECT_GE(paidSum(o), 100);
    EXPECT_EQ(o.count("Order is not correct."), 0u);

    // The end panel's next button leads back to the map.
    k.script.line(std::to_string(won + 20) + " tap @End-Next");
    o = fresh(k.script.text);
    ASSERT_EQ(o.dump["screen"], "LevelSelection-qv");
    EXPECT_EQ(o.dump["timeScale"], 1);
    EXPECT_EQ(o.prefs("userLevelAdvance"), 1);
    EXPECT_EQ(o.prefs("PlayerMoney"), 100);
    EXPECT_EQ(o.prefs("careerLevelID"), 1);
    EXPECT_EQ(o.object("Level-2-Label")["text"], "2");
    EXPECT_EQ(o.object("Level-2")["collider"]["enabled"], true);
    EXPECT_EQ(o.object("Level-3-Label")["text"], "Locked");
    // Pulsing: its beat component is on and has started (its top scale is set).
    auto pulse = [&](const std::string& level) {
        const Json button = o.object(level);
        for (const auto& c : button["components"])
            if (c["type"] == "HeartBeatAnimationEffect") return c["enabled"].get<bool>() && c["fields"]["endScaleX"].get<double>() > 0;
        return false;
    };
    EXPECT_TRUE(pulse("Level-2"));
    EXPECT_FALSE(pulse("Level-1"));

    // The game started again with the same store: the coins on the menu, level 2 open on the map.
    Outcome again = runFrom("Menu-qv", 80, "10 tap @Button-02\n", store);
    EXPECT_EQ(again.prefs("userLevelAdvance"), 1);
    EXPECT_EQ(again.prefs("PlayerMoney"), 100);
    Outcome menu = runFrom("Menu-qv", 5, "", store);
    EXPECT_EQ(menu.object("CoinsText")["text"], "Coins: $100");
    EXPECT_EQ(again.dump["screen"], "LevelSelection-qv");
    EXPECT_EQ(again.object("Level-2-Label")["text"], "2");
    std::filesystem::remove_all(dir);
}

}  // namespace
