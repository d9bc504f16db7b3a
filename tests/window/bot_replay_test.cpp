// The play bot's record drives the real window too: the first career level, played headless by
// the bot, replayed in a window at the same frame time, is won the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"
#include "tools/bot/PlayBot.h"

TEST(WindowBotReplay, TheBotsFirstLevelIsWonInTheWindow) {
    bot::Player player({"--seed", "1"}, bot::Settings{});
    const auto reports = player.playCareer(1, 1);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports[0].won);
    const std::string dir = testing_support::makeTempDir("bot-window");
    const std::string script = testing_support::writeFile(dir + "/level1.txt", player.script());
    const auto run = testing_support::runTavernola({"--prefs", dir + "/prefs.json", "--seed", "1", "--dt", "0.02",
                                                    "--input", script, "--frames", std::to_string(player.frame()),
                                                    "--dump", dir + "/dump.json", "--log", dir + "/log.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto dump = nlohmann::json::parse(testing_support::readFile(dir + "/dump.json"));
    EXPECT_EQ(dump["prefs"]["userLevelAdvance"], 1);
    EXPECT_EQ(dump["prefs"]["PlayerMoney"], player.session().engine().prefs().getInt("PlayerMoney", 0));
    EXPECT_NE(testing_support::readFile(dir + "/log.txt").find("Wow, You beat the level! :)"), std::string::npos);
    std::filesystem::remove_all(dir);
}
