// The pause menu and the end-of-shift buttons, played through scripted input to the game binary:
// P, Escape and the pause button pause and resume; the pause panel's buttons, R and the end
// panel's buttons lead to the screens they name, always with time running and the sound on.
//
// The menu screens are built elsewhere, so these runs use a copy of the game's content in which
// "Menu-qv" and "LevelSelection-qv" are small stand-ins: the dump then says which screen was loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/GameTestSupport.h"
#include "tests/game/kitchen_scenario.h"
#include "tests/support/TestSupport.h"

using game_test::Json;
using game_test::Outcome;
using kitchen_test::Run;

namespace {

constexpr double kDt = 0.02;

// The game's content with stand-ins for the two menu screens, and with two extra buttons in front
// of the pause panel that call PauseGame and UnPauseGame through scene-data bindings, as a button
// bound to them would.
struct PauseContent {
    std::string dir;
    PauseContent() {
        dir = kitchen_test::editedContent("screens/Game-qv.pause.json", [](Json& screen) {
            auto bound = [](const std::string& name, double x, const std::string& op) {
                return Json{{"name", name},
                            {"position", {x, 3.6, -4}},
                            {"scale", {1.2, 1.2, 1}},
                            {"collider", {{"size", {1, 1, 0.2}}}},
                            {"components",
                             {{{"type", "TapBinding"},
                               {"fields",
                                {{"target", "PauseMenu"}, {"component", "PauseManager"}, {"operation", op}}}}}}};
            };
            screen["objects"].push_back(bound("Bound-Pause", -8, "PauseGame"));
            screen["objects"].push_back(bound("Bound-Resume", -6.5, "UnPauseGame"));
        });
        for (const char* name : {"Menu-qv", "LevelSelection-qv"}) {
            const Json stub = {{"objects", {{{"name", std::string("Stand-in ") + name},
                                             {"position", {0, 0, -10}},
                                             {"camera", {{"size", 5}}}}}}};
            testing_support::writeFile(dir + "/screens/" + name + ".json", stub.dump(1));
        }
    }
    ~PauseContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const std::string& content() {
    static PauseContent c;
    return c.dir;
}

Outcome play(const std::string& script, long long frames, std::vector<std::string> prefs = {}) {
    return kitchen_test::run(Run{script, frames, prefs, content()});
}

// Id of the shift's pause object in a fresh shift: a rebuilt shift has newer ids.
int freshShiftId() {
    static int id = play("", 1).object("PauseMenu")["id"].get<int>();
    return id;
}

bool rebuilt(const Outcome& o) {
    return o.dump["screen"] == "Game-qv" && o.object("PauseMenu")["id"].get<int>() > freshShiftId();
}

Json pauseFields(const Outcome& o) { return o.fields("PauseMenu", "PauseManager"); }

bool panelShown(const Outcome& o) { return o.object("PausePanel")["active"].get<bool>(); }

// A career level whose shift is decided in its first frame: won (goal 0) or lost (no time).
std::vector<std::string> careerShift(bool won) {
    return {"--pref-text", "gameMode=CAREER",    "--pref", "careerLevelID=1",
            "--pref",      "careerPrize=40",     "--pref", won ? "careerGoalBallance=0" : "careerGoalBallance=100",
            "--pref",      won ? "careerAvailableTime=60" : "careerAvailableTime=0",
            "--pref",      "availableProducts=1", "--pref", "careerProduct_0=1"};
}

}  // namespace

TEST(ShiftPause, KeysAndButtonsPauseAndResume) {
    struct Case {
        const char* what;
        std::string pause;
        long long pausedAt;
        std::string resume;
        long long resumedAt;
    };
    const Case cases[] = {
        {"P, then P", "10 key P down\n11 key P up\n", 10, "40 key P down\n41 key P up\n", 40},
        {"Escape released, twice", "10 key Escape down\n11 key Escape up\n", 11,
         "40 key Escape down\n41 key Escape up\n", 41},
        {"pause button, twice", "10 tap @PauseBtn\n", 11, "40 tap @PauseBtn\n", 41},
        {"pause button, then Resume", "10 tap @PauseBtn\n", 11, "40 tap @Btn-Resume\n", 41},
        {"P, then Resume", "10 key P down\n11 key P up\n", 10, "40 tap @Btn-Resume\n", 41},
        {"Escape, then P", "10 key Escape down\n11 key Escape up\n", 11, "40 key P down\n41 key P up\n", 40},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Stopped while paused: time stands, the sound is off, the panel is up.
        const Outcome paused = play(k.pause + k.resume, 30);
        EXPECT_EQ(paused.firstFrame("Game in Paused..."), k.pausedAt);
        EXPECT_EQ(paused.dump["timeScale"], 0);
        EXPECT_EQ(paused.dump["masterVolume"], 0);
        EXPECT_TRUE(panelShown(paused));
        EXPECT_EQ(pauseFields(paused)["currentPage"], "PAUSE");
        EXPECT_EQ(pauseFields(paused)["savedTimeScale"], 1);
        EXPECT_NEAR(paused.dump["time"].get<double>(), kDt * (k.pausedAt + 1), 1e-9);

        // Run on past the resume: the time scale it had, the sound back, the panel gone, and the
        // paused frames missing from game time.
        const Outcome resumed = play(k.pause + k.resume, 60);
        EXPECT_EQ(resumed.count("Game in Paused..."), 1u);
        EXPECT_EQ(resumed.firstFrame("Unpause"), k.resumedAt);
        EXPECT_EQ(resumed.count("Unpause"), 1u);
        EXPECT_EQ(resumed.dump["timeScale"], 1);
        EXPECT_EQ(resumed.dump["masterVolume"], 1);
        EXPECT_FALSE(panelShown(resumed));
        EXPECT_EQ(pauseFields(resumed)["currentPage"], "PLAY");
        EXPECT_NEAR(resumed.dump["time"].get<double>(), kDt * (60 - (k.resumedAt - k.pausedAt)), 1e-9);
        EXPECT_EQ(resumed.dump["screen"], "Game-qv");
    }
}

TEST(ShiftPause, PauseMenuButtonsAndRLeaveWithTimeAndSoundBack) {
    // R while paused used to restart the shift with the sound still off; it resumes first now,
    // like the menu's own restart.
    struct Case {
        const char* what;
        std::string script;
        std::string screen;
        long long unpausedAt;  // -1: no resume line
    };
    const std::string pause = "10 key P down\n11 key P up\n";
    const Case cases[] = {
        {"Restart", pause + "20 tap @Btn-Restart\n", "Game-qv", 21},
        {"Menu", pause + "20 tap @Btn-Menu\n", "Menu-qv", 21},
        {"R while paused", pause + "20 key R down\n21 key R up\n", "Game-qv", 20},
        {"R while playing", "20 key R down\n21 key R up\n", "Game-qv", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Outcome o = play(k.script, 30);
        EXPECT_EQ(o.dump["screen"], k.screen);
        EXPECT_EQ(o.dump["timeScale"], 1);
        EXPECT_EQ(o.dump["masterVolume"], 1);
        EXPECT_EQ(o.firstFrame("Unpause"), k.unpausedAt);
        if (k.screen == "Game-qv") {
            EXPECT_TRUE(rebuilt(o));
            EXPECT_EQ(pauseFields(o)["currentPage"], "PLAY");
            EXPECT_FALSE(panelShown(o));
        }
    }
}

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

TEST(ShiftPause, BoundPauseAndResumeNeverFreezeTheShift) {
    // A second pause used to save the frozen time scale, and a resume outside a pause restored the
    // 0 saved before any pause; either left the shift frozen for good.
    struct Case {
        const char* what;
        std::string script;
        int pauses;
        double runningFrames;  // of 60
    };
    const Case cases[] = {
        {"P, bound pause, P", "10 key P down\n11 key P up\n20 tap @Bound-Pause\n40 key P down\n41 key P up\n", 1,
         60 - 30},
        {"bound pause, bound pause, P", "10 tap @Bound-Pause\n20 tap @Bound-Pause\n40 key P down\n41 key P up\n", 1,
         60 - 29},
        {"bound resume while running", "10 tap @Bound-Resume\n", 0, 60},
        {"bound resume while running, then P twice",
         "10 tap @Bound-Resume\n30 key P down\n31 key P up\n40 key P down\n41 key P up\n", 1, 60 - 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Outcome o = play(k.script, 60);
        EXPECT_EQ(o.count("Game in Paused..."), static_cast<size_t>(k.pauses));
        EXPECT_EQ(o.dump["timeScale"], 1);
        EXPECT_EQ(o.dump["masterVolume"], 1);
        EXPECT_EQ(pauseFields(o)["currentPage"], "PLAY");
        EXPECT_NEAR(o.dump["time"].get<double>(), kDt * k.runningFrames, 1e-9);
    }
}

TEST(ShiftPause, PausedShiftMakesNothingInTheKitchen) {
    // The pause panel lies in front of the whole kitchen, so a tap or drag meant for a dispenser,
    // the grill, the coffee maker or the candies meets the panel instead. The same gestures in a
    // running shift make things, which shows they reach the kitchen.
    kitchen_test::Script s;
    s.drag(20, "@Dispenser-BunBottom", "@ServingPlate");
    s.drag(40, "@Dispenser-Coffee", "@CoffeeMaker");
    s.drag(60, "@Dispenser-Patty", "@Grill");
    s.line("80 down @CandyIcon");  // held to the end: a candy in the hand
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        const std::string pause = paused ? "10 key P down\n11 key P up\n" : "";
        const Outcome o = play(pause + s.text, 100);
        EXPECT_EQ(o.dump["timeScale"], paused ? 0 : 1);
        const size_t made = paused ? 0 : 1;
        EXPECT_EQ(o.tagged("deliveryQueueItem").size(), made);
        EXPECT_EQ(o.statics("MainGameController.deliveryQueueItems"), made);
        // The raw coffee in the machine and the raw patty on the grill.
        EXPECT_EQ(o.tagged("rawSideRequest").size(), made);
        EXPECT_EQ(o.tagged("rawIngredient").size(), made);
        EXPECT_EQ(o.tagged("deliveryCandy").size(), made);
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
