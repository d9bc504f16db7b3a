// The end-of-shift buttons and a pause after the shift is decided, played through scripted input
// to the game binary: the end panel's buttons lead to the screens they name and the store keeps
// what the shift wrote; a pause then lies in front, and every way out has time and sound back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/PauseTestSupport.h"

using namespace pause_test;

TEST(ShiftPause, EndPanelButtonsLeadOnAndTheStoreKeepsWhatTheShiftWrote) {
    struct Case {
        const char* what;
        bool won;
        std::string tap;
        std::string screen;
        Json coins;    // "PlayerMoney" afterwards (null: never written)
        Json advance;  // "userLevelAdvance" afterwards
    };
    const Case cases[] = {
        {"won, Next", true, "@End-Next", "LevelSelection-qv", 40, 1},
        {"won, Menu", true, "@End-Menu", "Menu-qv", 40, 1},
        // The restarted level is the same level: won again at once, it pays again and opens nothing.
        {"won, Restart", true, "@End-Restart", "Game-qv", 80, 1},
        {"lost, Menu", false, "@End-Menu", "Menu-qv", nullptr, nullptr},
        {"lost, Restart", false, "@End-Restart", "Game-qv", nullptr, nullptr},
        // The next button is hidden after a loss: a tap where it would be does nothing.
        {"lost, where Next would be", false, "w 0 -1.2", "Game-qv", nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Outcome o = play("10 tap " + k.tap + "\n", 20, careerShift(k.won));
        EXPECT_EQ(o.count(k.won ? "Wow, You beat the level! :)" : "Time is up! You have failed :("),
                  k.screen == "Game-qv" && k.tap != "w 0 -1.2" ? 2u : 1u);
        EXPECT_EQ(o.dump["screen"], k.screen);
        EXPECT_EQ(o.prefs("PlayerMoney"), k.coins);
        EXPECT_EQ(o.prefs("userLevelAdvance"), k.advance);
        // Mode and level record stay for the next shift.
        EXPECT_EQ(o.prefs("gameMode"), "CAREER");
        EXPECT_EQ(o.prefs("careerLevelID"), 1);
        EXPECT_EQ(o.dump["timeScale"], 1);
        EXPECT_EQ(o.dump["masterVolume"], 1);
        if (k.screen == "Game-qv") {
            EXPECT_EQ(rebuilt(o), k.tap != "w 0 -1.2");
            EXPECT_TRUE(o.object("EndGamePanel")["active"].get<bool>());
        }
    }
}

TEST(ShiftPause, AfterTheShiftIsDecidedThePauseButtonIsDeadButTheKeysStillPause) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        const Outcome o = play("10 tap @PauseBtn\n20 key Escape down\n21 key Escape up\n", 30, careerShift(won));
        EXPECT_EQ(o.count("Game in Paused..."), 1u);
        EXPECT_EQ(o.firstFrame("Game in Paused..."), 21);
        EXPECT_EQ(o.dump["timeScale"], 0);
        EXPECT_TRUE(panelShown(o));
    }
}

TEST(ShiftPause, APausedShiftIsResumedBeforeItLeavesAfterTheEnd) {
    // A shift paused after it was decided used to hand the next screen a time scale of 0 and no
    // sound, and the career map then never reacted to a tap. The pause panel now lies in front of
    // the end panel, so while paused the end panel's buttons are covered and do nothing; the pause
    // panel's own buttons leave with time running, and so do the end buttons once resumed.
    struct Case {
        const char* what;
        bool won;
        std::string script;  // after the pause in frames 10 and 11
        std::string screen;
        long long unpausedAt;
    };
    const Case cases[] = {
        {"won, Next after Resume", true, "20 tap @End-Next\n24 tap @Btn-Resume\n30 tap @End-Next\n", "LevelSelection-qv", 25},
        {"won, Menu after Resume", true, "20 tap @End-Menu\n24 tap @Btn-Resume\n30 tap @End-Menu\n", "Menu-qv", 25},
        {"lost, Menu after Resume", false, "20 tap @End-Menu\n24 tap @Btn-Resume\n30 tap @End-Menu\n", "Menu-qv", 25},
        {"lost, Restart after Resume", false, "20 tap @End-Restart\n24 tap @Btn-Resume\n30 tap @End-Restart\n", "Game-qv", 25},
        {"won, the pause panel's Menu", true, "20 tap @Btn-Menu\n", "Menu-qv", 21},
        {"lost, the pause panel's Menu", false, "20 tap @Btn-Menu\n", "Menu-qv", 21},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Outcome o = play("10 key P down\n11 key P up\n" + k.script, 40, careerShift(k.won));
        EXPECT_EQ(o.firstFrame("Game in Paused..."), 10);
        EXPECT_EQ(o.firstFrame("Unpause"), k.unpausedAt);
        EXPECT_EQ(o.count("Unpause"), 1u);
        EXPECT_EQ(o.dump["screen"], k.screen);
        EXPECT_EQ(o.dump["timeScale"], 1);
        EXPECT_EQ(o.dump["masterVolume"], 1);
        // Game time runs on, after the screen change too, except while paused.
        if (k.screen != "Game-qv") {
            EXPECT_NEAR(o.dump["time"].get<double>(), kDt * (40 - (k.unpausedAt - 10)), 1e-9);
        } else {
            EXPECT_TRUE(rebuilt(o));
        }
    }
}

TEST(ShiftPause, APauseAfterTheEndShowsInFrontAndHiddenButtonsNeverAnswer) {
    // The pause panel used to lie behind the end panel: paused after the end, a tap on the end
    // panel's picture reached the hidden "Btn-Restart" and a tap on a covered end button still
    // answered. Now what is seen is what a tap meets.
    auto worldZ = [](const Outcome& o, const std::string& name) {
        return o.object(name)["position"][2].get<double>();
    };
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        const std::string pause = "10 key Escape down\n11 key Escape up\n";
        // Paused after the end: the pause panel and its buttons are nearer than anything of the
        // end panel, and a tap on an end button meets the pause backdrop instead.
        const Outcome o = play(pause + "20 tap @End-Menu\n21 tap @End-Restart\n", 30, careerShift(won));
        EXPECT_TRUE(panelShown(o));
        for (const char* p : {"PauseBackdrop", "PauseCard", "Btn-Resume", "Btn-Restart", "Btn-Menu"})
            for (const char* e : {"EndGameBackdrop", "EndGameStatus", "End-Restart", "End-Menu", "End-Next-Label"})
                EXPECT_LT(worldZ(o, p), worldZ(o, e)) << p << " behind " << e;
        EXPECT_EQ(o.dump["screen"], "Game-qv");
        EXPECT_FALSE(rebuilt(o));
        EXPECT_EQ(o.dump["timeScale"], 0);

        // Resumed, the pause panel is gone: a tap on the end panel's picture, where the pause
        // panel's restart button lies hidden, does nothing.
        const Outcome back = play(pause + "20 key Escape down\n21 key Escape up\n30 tap w 0 1.35\n", 40, careerShift(won));
        EXPECT_FALSE(panelShown(back));
        EXPECT_FALSE(rebuilt(back));
        EXPECT_EQ(back.count("Unpause"), 1u);
        EXPECT_EQ(back.dump["timeScale"], 1);

        // The pause panel's buttons, in front, answer as in a running shift.
        const Outcome resume = play(pause + "20 tap @Btn-Resume\n", 30, careerShift(won));
        EXPECT_FALSE(panelShown(resume));
        EXPECT_EQ(resume.dump["timeScale"], 1);
    }
}
