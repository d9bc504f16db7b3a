// Full screen is remembered: a store that says the player left the game in full screen (F11
// writes "FullScreen") opens the next run filling the virtual display (1920 x 1080), and the store
// keeps saying so; without it the window opens at the size asked for. The settings screen's switch
// fills the screen at once, and a second tap brings the window back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"

TEST(WindowFullScreen, TheStoredChoiceOpensTheNextRunFullScreen) {
    const std::string dir = testing_support::makeTempDir("window-full");
    struct Case {
        const char* pref;
        const char* size;
        int full;
    } cases[] = {{"FullScreen=1", "[1920, 1080]", 1}, {"FullScreen=0", "[1280, 720]", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref);
        const auto r = testing_support::runTavernola({"--prefs", dir + "/prefs.txt", "--pref", c.pref, "--screen", "Menu-qv",
                                                     "--size", "1280x720", "--frames", "20", "--dump", dir + "/dump.json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto dump = nlohmann::json::parse(testing_support::readFile(dir + "/dump.json"));
        EXPECT_EQ(dump["screenSize"], nlohmann::json::parse(c.size));
        EXPECT_EQ(dump["prefs"]["FullScreen"], c.full);
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowFullScreen, TheSettingsSwitchTakesEffectAtOnce) {
    const std::string dir = testing_support::makeTempDir("window-full-switch");
    struct Case {
        const char* script;
        const char* size;
        int full;
    } cases[] = {{"10 tap @FullScreen-Switch\n", "[1920, 1080]", 1}, {"10 tap @FullScreen-Switch\n30 tap @FullScreen-Switch\n", "[1280, 720]", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string input = testing_support::writeFile(dir + "/input.txt", c.script);
        const auto r = testing_support::runTavernola({"--prefs", dir + "/prefs.txt", "--screen", "Settings-qv", "--size", "1280x720", "--dt",
                                                     "0.02", "--frames", "50", "--input", input, "--dump", dir + "/dump.json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto dump = nlohmann::json::parse(testing_support::readFile(dir + "/dump.json"));
        EXPECT_EQ(dump["screenSize"], nlohmann::json::parse(c.size));
        EXPECT_EQ(dump["prefs"]["FullScreen"], c.full);
        std::filesystem::remove(dir + "/prefs.txt");
    }
    std::filesystem::remove_all(dir);
}
