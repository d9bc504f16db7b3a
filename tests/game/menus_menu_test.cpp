// The main menu through scripted input: the coin display, the four buttons with their modes and
// their 1-second wait, the button press, which touches count, and a second tap in the wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/menus/MenuController.h"
#include "tests/game/MenuTestSupport.h"

using namespace menu_test;

namespace {

TEST(MainMenu, ShowsTheStoredCoins) {
    struct Case {
        int coins;  // -1 = none stored
        const char* shown;
    } cases[] = {{-1, "Coins: $0"}, {350, "Coins: $350"}};
    for (const Case& c : cases) {
        Start s;
        if (c.coins >= 0) s.pref("PlayerMoney", c.coins);
        Menu m(s);
        m.step();
        EXPECT_EQ(m.text("CoinsText"), c.shown);
    }
}

// Each button: its sound at once, its mode written at once (or left alone), its screen one second
// after the release of the tap.
TEST(MainMenu, EachButtonLoadsItsScreenOneSecondAfterTheTap) {
    struct Case {
        const char* button;
        const char* next;
        const char* mode;  // written; nullptr = left as it was
    } cases[] = {
        {"Button-01", "Game-qv", "FREEPLAY"},
        {"Button-02", "LevelSelection-qv", "CAREER"},
        {"Button-03", "Shop-qv", nullptr},
        {"Button-04", "BuyCoinPack-qv", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Menu m(Start().input(tap(10, c.button)).prefText("gameMode", "BEFORE"));
        m.step(12);  // the release is in frame 11
        EXPECT_TRUE(m.playing("MenuController"));
        EXPECT_EQ(m.prefs().getString("gameMode"), c.mode ? c.mode : "BEFORE");
        // Released in frame 11, loaded at the end of frame 11 + 64: frame 76 is the new screen's first.
        EXPECT_EQ(m.stepUntilLeaving("Menu-qv"), 76);
        EXPECT_EQ(m.screen(), c.next);
    }
}

// A button names its screen and mode in scene data: a new entry of the menu is content alone. A
// scene file from before, whose buttons carry no MenuButton, still finds the four by their names.
TEST(MainMenu, AButtonOpensTheScreenItsSceneDataNamesAndOldFilesGoByName) {
    const std::string added = editedContent("screens/Menu-qv.json", [](Json& screen) {
        Json b = objectEntry(screen, "Button-03");
        b["name"] = "Button-Career-Again";
        b["position"][1] = -3.5;
        for (auto& c : b["components"]) c["fields"] = {{"screen", "LevelSelection-qv"}, {"mode", "CAREER"}};
        b.erase("children");
        screen["objects"].push_back(b);
    });
    const std::string old = editedContent("screens/Menu-qv.json", [](Json& screen) {
        kitchen_test::forEachObject(screen["objects"], [](Json& o) {
            if (o.value("name", "").rfind("Button-0", 0) == 0) o.erase("components");
        });
    });
    struct Case {
        const std::string& content;
        const char* button;
        const char* next;
        const char* mode;
    } cases[] = {
        {added, "Button-Career-Again", "LevelSelection-qv", "CAREER"},
        {old, "Button-01", "Game-qv", "FREEPLAY"},
        {old, "Button-02", "LevelSelection-qv", "CAREER"},
        {old, "Button-03", "Shop-qv", "BEFORE"},
        {old, "Button-04", "BuyCoinPack-qv", "BEFORE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Menu m(Start().from(c.content).input(tap(10, c.button)).prefText("gameMode", "BEFORE"));
        m.step(12);
        EXPECT_TRUE(m.playing("MenuController"));
        EXPECT_EQ(m.stepUntilLeaving("Menu-qv"), 76);
        EXPECT_EQ(m.screen(), c.next);
        EXPECT_EQ(m.prefs().getString("gameMode"), c.mode);
    }
    std::filesystem::remove_all(added);
    std::filesystem::remove_all(old);
}

TEST(MainMenu, TheButtonGrowsToATenthMoreAndReturnsExactlyToItsScale) {
    Menu m(Start().input(tap(10, "Button-02")));
    m.step(11);
    eng::GameObject& b = m.object("Button-02");
    const eng::Vec3 rest = b.localScale();
    double peakX = 0, peakY = 0, lowZ = rest.z, highZ = rest.z;
    bool lockedWhilePressing = false;
    for (int i = 0; i < 40; ++i) {
        m.step();
        peakX = std::max(peakX, b.localScale().x);
        peakY = std::max(peakY, b.localScale().y);
        lowZ = std::min(lowZ, b.localScale().z);
        highZ = std::max(highZ, b.localScale().z);
        if (i == 3) lockedWhilePressing = !m.object("MenuController").getComponent<game::MenuController>()->canTap;
    }
    EXPECT_DOUBLE_EQ(peakX, rest.x * 1.1);
    EXPECT_DOUBLE_EQ(peakY, rest.y * 1.1);
    EXPECT_EQ(lowZ, rest.z);
    EXPECT_EQ(highZ, rest.z);
    EXPECT_TRUE(lockedWhilePressing);
    // Exactly, not nearly: presses add up over a session.
    EXPECT_EQ(b.localScale().x, rest.x);
    EXPECT_EQ(b.localScale().y, rest.y);
    EXPECT_TRUE(m.object("MenuController").getComponent<game::MenuController>()->canTap);
}

// Only where a touch ends counts: a held touch does nothing, one that slides from the freeplay
// button onto the shop button opens the shop and writes no mode.
TEST(MainMenu, OnlyTheEndOfATouchCounts) {
    struct Case {
        const char* what;
        std::string script;
        const char* next;  // nullptr = stays on the menu
    } cases[] = {
        {"held", "10 touch 1 began @Button-01\n11 touch 1 stationary @Button-01\n", nullptr},
        {"slid onto another button",
         "10 touch 1 began @Button-01\n11 touch 1 moved @Button-03\n12 touch 1 ended @Button-03\n", "Shop-qv"},
        {"pointer held", "10 down @Button-02\n", nullptr},
        {"pointer released elsewhere", "10 down @Button-02\n12 up 2 2\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m(Start().input(c.script));
        const long long left = m.stepUntilLeaving("Menu-qv", 150);
        if (c.next) {
            EXPECT_EQ(m.screen(), c.next);
            EXPECT_EQ(left, 12 + 65);
        } else {
            EXPECT_EQ(left, -1);
        }
        EXPECT_FALSE(m.prefs().hasKey("gameMode"));
    }
}

TEST(MainMenu, EscapeDoesNothing) {
    Menu m(Start().input("10 key Escape down\n11 key Escape up\n"));
    EXPECT_EQ(m.stepUntilLeaving("Menu-qv", 150), -1);
}

// A freeplay tap after the career tap's press but within its second: the career map loads first,
// and with the mode that its own tap wrote, so that a level picked later starts a career shift
// the player chose. Without the rewrite "gameMode" would read FREEPLAY on the map.
TEST(MainMenu, ASecondTapInTheWaitDoesNotChangeTheModeOfTheScreenOnItsWay) {
    Menu m(Start().input(tap(10, "Button-02") + tap(40, "Button-01")));
    m.step(42);
    EXPECT_EQ(m.prefs().getString("gameMode"), "FREEPLAY");  // the second tap wrote its own mode
    EXPECT_EQ(m.stepUntilLeaving("Menu-qv"), 76);
    EXPECT_EQ(m.screen(), "LevelSelection-qv");
    EXPECT_EQ(m.prefs().getString("gameMode"), "CAREER");
}

}  // namespace
