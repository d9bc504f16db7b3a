// The settings: reached from the main menu's gear and from the pause panel's gear; what they write
// is in the store and shown again by the next run; over the paused shift they come and go without
// touching the pause; the volume steps stay within 0..1 whatever the store held.
#include "tests/game/MenuTestSupport.h"

namespace menu_test {
namespace {

std::string material(Menu& m, const std::string& name) { return m.object(name).renderer()->material.name; }

// Whether the object of that name (found shown or hidden) is shown.
bool shown(Menu& m, const std::string& name) {
    for (const auto& o : m.engine().scene().objects())
        if (o->name() == name) return o->activeInHierarchy();
    ADD_FAILURE() << "no object " << name;
    return false;
}

TEST(Settings, WhatTheyWriteIsKeptAndShownByTheNextRun) {
    const std::string dir = testing_support::makeTempDir("settings-store"), file = dir + "/prefs.txt";
    {
        Menu m(Start().on("Settings-qv").store(file).pref("firstShiftTaught", 1).input(
            tap(10, "Music-Minus") + tap(30, "Music-Minus") + tap(50, "Effects-Minus") + tap(70, "TapToSend-Switch") +
            tap(90, "Relaxed-Switch") + tap(110, "Relaxed-Switch") + tap(130, "Relaxed-Switch") + tap(150, "ShowHowTo")));
        m.step(2);
        // A fresh store: full volumes, assists off, the hand seen through.
        EXPECT_EQ(m.text("Music-Value"), "100 %");
        EXPECT_EQ(material(m, "TapToSend-Switch"), "switch-off");
        m.step(170);
        EXPECT_EQ(m.prefs().getString("MusicVolume"), "0.8");
        EXPECT_EQ(m.prefs().getString("EffectsVolume"), "0.9");
        EXPECT_EQ(m.prefs().getInt("tapToSend"), 1);
        EXPECT_EQ(m.prefs().getInt("relaxedPatience"), 1);
        EXPECT_EQ(m.prefs().getInt("firstShiftTaught"), 0);
        EXPECT_TRUE(m.logged("Tap to send on"));
        EXPECT_EQ(m.linesWith("Relaxed patience on"), 2);
        EXPECT_EQ(m.text("ShowHowTo-Label"), "Your next shift shows you how");
        EXPECT_EQ(m.screen(), "Settings-qv");
    }
    Menu again(Start().on("Settings-qv").store(file));
    again.step(2);
    EXPECT_EQ(again.text("Music-Value"), "80 %");
    EXPECT_EQ(again.text("Effects-Value"), "90 %");
    EXPECT_EQ(material(again, "TapToSend-Switch"), "switch-on");
    EXPECT_EQ(material(again, "Relaxed-Switch"), "switch-on");
    // No window here, so no full screen to offer.
    EXPECT_FALSE(shown(again, "FullScreen-Row"));
    std::filesystem::remove_all(dir);
}

TEST(Settings, VolumeStepsStayWithinNothingAndFull) {
    struct Case {
        const char* what;
        std::string stored;  // "" = no key
        const char* button;
        int taps;
        const char* written;
        const char* shown;
    };
    const Case cases[] = {
        {"down from full to silence and no further", "", "Music-Minus", 12, "0", "0 %"},
        {"up from silence", "0", "Music-Plus", 1, "0.1", "10 %"},
        {"up stops at full", "0.9", "Effects-Plus", 3, "1", "100 %"},
        {"an odd stored value steps from its nearest tenth", "0.46", "Effects-Minus", 1, "0.4", "40 %"},
        {"a text that is no number counts as full", "loud", "Music-Minus", 1, "0.9", "90 %"},
        {"a number above full is held to full", "7", "Music-Minus", 1, "0.9", "90 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = std::string(c.button).rfind("Music", 0) == 0 ? "MusicVolume" : "EffectsVolume";
        std::string script;
        for (int i = 0; i < c.taps; ++i) script += tap(10 + 20 * i, c.button);
        Start s = Start().on("Settings-qv").input(script);
        if (!c.stored.empty()) s.prefText(key, c.stored);
        Menu m(s);
        m.step(20 * c.taps + 12);
        EXPECT_EQ(m.prefs().getString(key), c.written);
        EXPECT_EQ(m.text(key == "MusicVolume" ? "Music-Value" : "Effects-Value"), c.shown);
    }
}

TEST(Settings, TheMenuGearOpensThemAndBackLeadsToTheMenu) {
    Menu m(Start().input(tap(10, "SettingsButton") + tap(120, "SettingsBack")));
    const long long opened = m.stepUntilLeaving("Menu-qv");
    EXPECT_EQ(m.screen(), "Settings-qv");
    // The menu's own path: a second of wait after the tap.
    EXPECT_GE(opened, 11 + 64);
    EXPECT_TRUE(shown(m, "SettingsPanel"));
    const long long left = m.stepUntilLeaving("Settings-qv");
    EXPECT_EQ(m.screen(), "Menu-qv");
    EXPECT_GE(left, 121 + 64);
}

TEST(Settings, OverThePausedShiftTheyComeAndGoAndTheShiftStaysPaused) {
    Menu m(Start().on("Game-qv").pref("firstShiftTaught", 1).input(
        "5 key P down\n6 key P up\n" + tap(20, "Btn-Settings") + tap(40, "Relaxed-Switch") +
        "60 key Escape down\n61 key Escape up\n" + tap(80, "Btn-Settings") + tap(100, "SettingsBack") +
        tap(120, "Btn-Resume")));
    m.step(30);
    EXPECT_TRUE(shown(m, "SettingsPanel"));
    EXPECT_TRUE(shown(m, "PausePanel"));
    const double clock = m.engine().time().time;
    m.step(35);
    // Escape closes the settings only: the pause panel is up, time and sound still stopped.
    EXPECT_EQ(m.prefs().getInt("relaxedPatience"), 1);
    EXPECT_FALSE(shown(m, "SettingsPanel"));
    EXPECT_TRUE(shown(m, "PausePanel"));
    EXPECT_EQ(m.engine().time().timeScale, 0);
    EXPECT_EQ(m.engine().masterVolume, 0);
    EXPECT_EQ(m.engine().time().time, clock);
    m.step(45);
    EXPECT_FALSE(shown(m, "SettingsPanel"));
    EXPECT_TRUE(shown(m, "PausePanel"));
    EXPECT_EQ(m.linesWith("Settings closed"), 2);
    EXPECT_EQ(m.linesWith("Unpause"), 0);
    m.step(15);
    EXPECT_FALSE(shown(m, "PausePanel"));
    EXPECT_EQ(m.engine().time().timeScale, 1);
    EXPECT_EQ(m.screen(), "Game-qv");
}

}  // namespace
}  // namespace menu_test
