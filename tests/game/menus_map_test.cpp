// The career map through scripted input: the opening page and slide for each progress, the level
// buttons' look, the arrows at the ends, locked levels, the record a picked level writes, and the
// tap lock once a level is picked.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "game/menus/CareerMapManager.h"
#include "game/shift/HeartBeatAnimationEffect.h"
#include "tests/game/MenuTestSupport.h"

using namespace menu_test;

namespace {

Start map(int progress) { return Start().on("LevelSelection-qv").pref("userLevelAdvance", progress); }

game::CareerMapManager& manager(Menu& m) { return *m.object("CareerMap").getComponent<game::CareerMapManager>(); }
double holderX(Menu& m) { return m.object("MasterHolder").position().x; }

TEST(CareerMap, OpensOnThePageOfTheNextLevelWithOnlyOpenLevelsTappable) {
    struct Case {
        int progress;  // -99 = no key stored
        int page;
        double x;
        int pulsing;  // the one level pulsing; 0 = none
        int open;     // levels 1 to open are open
    } cases[] = {
        {-99, 1, 0, 1, 1}, {0, 1, 0, 1, 1}, {7, 1, 0, 8, 8}, {8, 2, -20, 9, 9},
        {20, 3, -40, 21, 21}, {24, 1, 0, 0, 24}, {31, 1, 0, 0, 24},
        // A damaged store's negative progress reads as none; the widest ones are read within the
        // levels before any sum is made of them (INT_MAX + 1 overflowed).
        {-3, 1, 0, 1, 1}, {INT_MAX, 1, 0, 0, 24}, {INT_MIN, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress));
        Start s = Start().on("LevelSelection-qv");
        if (c.progress != -99) s.pref("userLevelAdvance", c.progress);
        Menu m(s);
        m.step();
        if (c.x != 0) {
            // The opening slide runs at speed 10: under way after the first frame, there within 0.1 s and one frame.
            EXPECT_GT(holderX(m), c.x);
            EXPECT_LT(holderX(m), 0);
        }
        EXPECT_EQ(game::CareerMapManager::userLevelAdvance, std::clamp(c.progress == -99 ? 0 : c.progress, 0, 24));
        m.step(7);
        EXPECT_EQ(holderX(m), c.x);
        EXPECT_EQ(manager(m).currentHolderIndex, c.page);
        m.step(4);
        EXPECT_EQ(manager(m).masterHolderX, c.x);
        for (int level = 1; level <= 24; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            eng::GameObject& b = m.object("Level-" + std::to_string(level));
            const bool open = level <= c.open;
            EXPECT_EQ(b.collider()->enabled, open);
            EXPECT_EQ(b.renderer()->material.color.a, open ? 1.0 : 0.5);
            EXPECT_EQ(m.text("Level-" + std::to_string(level) + "-Label"), open ? std::to_string(level) : "Locked");
            EXPECT_EQ(b.getComponent<game::HeartBeatAnimationEffect>()->enabled(), level == c.pulsing);
        }
        // Reading the progress never writes it.
        if (c.progress == -99) EXPECT_FALSE(m.prefs().hasKey("userLevelAdvance"));
        else EXPECT_EQ(m.prefs().getInt("userLevelAdvance"), c.progress);
    }
}

TEST(CareerMap, TheNextLevelPulses) {
    Menu m(map(2));
    m.step(2);
    const eng::Vec3 rest = m.object("Level-3").localScale();
    double peak = 0;
    for (int i = 0; i < 64; ++i, m.step()) peak = std::max(peak, m.object("Level-3").localScale().x);
    EXPECT_GT(peak, rest.x * 1.05);
    EXPECT_EQ(m.object("Level-2").localScale().x, rest.x);
}

// Arrows slide one page in 0.4 s and do nothing, silently, at the first and last page; a second
// tap during a slide is not taken.
TEST(CareerMap, ArrowsPageUntilTheFirstAndLastPage) {
    struct Case {
        const char* what;
        int progress;
        std::string script;
        int page;
        double x;
        bool sound;
    } cases[] = {
        {"previous on page 1", 0, tap(20, "ArrowPrev"), 1, 0, false},
        {"next on page 1", 0, tap(20, "ArrowNext"), 2, -20, true},
        {"next twice quickly", 0, tap(20, "ArrowNext") + tap(26, "ArrowNext"), 2, -20, true},
        {"next twice, the second after the slide", 0, tap(20, "ArrowNext") + tap(60, "ArrowNext"), 3, -40, true},
        {"next on page 3", 20, tap(20, "ArrowNext"), 3, -40, false},
        {"previous on page 3", 20, tap(20, "ArrowPrev"), 2, -20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m(map(c.progress).input(c.script));
        m.step(22);
        EXPECT_EQ(m.playing("CareerMap"), c.sound);
        m.step(100);
        EXPECT_EQ(manager(m).currentHolderIndex, c.page);
        EXPECT_EQ(holderX(m), c.x);
        EXPECT_EQ(manager(m).masterHolderX, c.x);
        EXPECT_TRUE(manager(m).canTap);
    }
    // An arrow during the opening slide (which holds no lock): the slides overlap, and once both
    // have ended the holder, its resting x and the page agree.
    {
        Menu m(map(8).input(tap(1, "ArrowNext")));
        m.step(80);
        EXPECT_EQ(manager(m).currentHolderIndex, 3);
        EXPECT_EQ(holderX(m), -40);
        EXPECT_EQ(manager(m).masterHolderX, -40);
    }
    // The arrow's slide takes 0.4 s (26 frames of 1/64 s) plus one frame.
    Menu m(map(0).input(tap(20, "ArrowNext")));
    m.step(22 + 24);
    EXPECT_GT(holderX(m), -20);
    m.step(3);
    EXPECT_EQ(holderX(m), -20);
}

// A picked level writes its whole record, mode first, and the shift loads 0.25 s after the tap;
// product keys of a longer list picked before stay, unread.
TEST(CareerMap, APickedLevelWritesItsRecordAndStartsTheShift) {
    Menu m(map(3).input(tap(20, "Level-4")).pref("careerProduct_2", 7).prefText("gameMode", "FREEPLAY"));
    m.step(22);
    EXPECT_TRUE(m.logged("Level-4"));
    eng::PrefStore& p = m.prefs();
    EXPECT_EQ(p.getString("gameMode"), "CAREER");
    EXPECT_EQ(p.getInt("careerLevelID"), 4);
    EXPECT_EQ(p.getInt("careerPrize"), 160);
    EXPECT_EQ(p.getInt("careerGoalBallance"), 351);
    EXPECT_EQ(p.getInt("careerAvailableTime"), 110);
    EXPECT_EQ(p.getInt("availableProducts"), 2);
    EXPECT_EQ(p.getInt("careerProduct_0"), 1);
    EXPECT_EQ(p.getInt("careerProduct_1"), 2);
    EXPECT_EQ(p.getInt("careerProduct_2"), 7);
    EXPECT_EQ(p.getInt("canUseCandy"), 0);
    // Released in frame 21; 16 frames later the shift is built.
    EXPECT_EQ(m.stepUntilLeaving("LevelSelection-qv"), 21 + 16 + 1);
    EXPECT_EQ(m.screen(), "Game-qv");
}

TEST(CareerMap, LockedLevelsLetTapsThrough) {
    Menu m(map(0).input(tap(20, "Level-2") + tap(40, "Level-9")));
    EXPECT_EQ(m.stepUntilLeaving("LevelSelection-qv", 120), -1);
    EXPECT_FALSE(m.logged("Level-2"));
    EXPECT_FALSE(m.prefs().hasKey("gameMode"));
    EXPECT_FALSE(m.prefs().hasKey("careerLevelID"));
}

// A level tapped during the opening slide closes the lock for good: without that, the slide's end
// opened it again and a second tap rewrote the record of the shift already on its way.
TEST(CareerMap, OnceALevelIsPickedNoOtherTapIsTaken) {
    Menu m(map(9).input(tap(1, "Level-9") + tap(10, "Level-10") + tap(12, "ArrowPrev")));
    EXPECT_EQ(m.stepUntilLeaving("LevelSelection-qv"), 2 + 16 + 1);
    EXPECT_EQ(m.prefs().getInt("careerLevelID"), 9);
    EXPECT_EQ(m.prefs().getInt("careerGoalBallance"), 545);
    EXPECT_EQ(m.linesWith("Level-10"), 0);
}

// An object tagged as a level without its level record: its name is logged and nothing else
// happens; the map goes on taking taps.
TEST(CareerMap, ALevelObjectWithoutItsRecordIsSkipped) {
    const std::string content = editedContent("screens/LevelSelection-qv.json", [](Json& screen) {
        screen["objects"].push_back(Json::parse(R"({"name": "Stray", "tag": "levelSelectionItem", "position": [0, -4, 0],
            "collider": {"size": [1, 1, 0.2]}})"));
    });
    Menu m(map(0).from(content).input(tap(20, "Stray") + tap(40, "Level-1")));
    m.step(30);
    EXPECT_TRUE(m.logged("Stray"));
    EXPECT_FALSE(m.prefs().hasKey("gameMode"));
    EXPECT_EQ(m.stepUntilLeaving("LevelSelection-qv"), 41 + 16 + 1);
    EXPECT_EQ(m.prefs().getInt("careerLevelID"), 1);
    std::filesystem::remove_all(content);
}

// The map's scene data may name every field of the map, in the order the map declares them: the
// number of levels and the level buttons too, which nothing reads. Without them such a map was
// refused at load as naming unknown fields.
TEST(CareerMap, TakesEveryFieldOfItsSceneDataInOrder) {
    const std::string content = editedContent("screens/LevelSelection-qv.json", [](Json& screen) {
        Json& f = componentFields(screen, "CareerMap", "CareerMapManager");
        f["totalLevels"] = 24;
        f["levels"] = Json::array({"MasterHolder/Page-1/Level-1", "MasterHolder/Page-2/Level-9"});
    });
    Menu m(map(8).from(content).input(tap(20, "Level-9")));
    std::vector<std::string> names;
    for (const auto& field : m.engine().registry().find("CareerMapManager")->fields) names.push_back(field.name);
    const std::vector<std::string> declared = {"currentHolderIndex", "totalButtonHolders", "masterHolder", "masterHolderX",
                                               "arrowPrev", "arrowNext", "transitionAmount", "totalLevels", "levels",
                                               "menuTap", "canTap", "buttonAnimationSpeed"};
    EXPECT_EQ(names, declared);
    EXPECT_EQ(manager(m).totalLevels, 24);
    ASSERT_EQ(manager(m).levels.size(), 2u);
    EXPECT_EQ(manager(m).levels[1], m.named("Level-9"));
    // The map works as before: on page 2, and level 9 starts its shift.
    EXPECT_EQ(m.stepUntilLeaving("LevelSelection-qv"), 21 + 16 + 1);
    EXPECT_EQ(m.prefs().getInt("careerLevelID"), 9);
    std::filesystem::remove_all(content);
}

}  // namespace
