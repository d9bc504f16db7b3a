// The pause menu in a running shift, played through scripted input to the game binary: P, Escape,
// the pause button and bound buttons pause and resume and never leave the shift frozen; the pause
// panel's buttons and R leave with time running and the sound on; a paused kitchen makes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/PauseTestSupport.h"

using namespace pause_test;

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
