// Escape on the career map, the shop, the coin packs and the settings goes the way their Back button goes: the
// controller's own path, with its sound, its press and its second of wait, the same log and the
// same frame as a tap; the main menu keeps ignoring Escape.
#include "tests/game/MenuTestSupport.h"

namespace menu_test {
namespace {

struct Left {
    long long frame;
    std::vector<std::string> log;
};

Left leave(const std::string& screen, const std::string& script) {
    Menu m(Start().on(screen).input(script).pref("userLevelAdvance", 3));
    Left out;
    out.frame = m.stepUntilLeaving(screen);
    for (const auto& l : m.engine().log().lines()) {
        std::string line = std::to_string(l.frame);
        line += ' ';
        line += l.text;
        out.log.push_back(std::move(line));
    }
    EXPECT_EQ(m.screen(), "Menu-qv");
    return out;
}

TEST(MenuEscape, EscapeIsTheBackButtonOnMapShopAndCoinPacks) {
    const std::pair<const char*, const char*> screens[] = {
        {"LevelSelection-qv", "BackButton"}, {"Shop-qv", "BackButton"}, {"BuyCoinPack-qv", "BackButton"}, {"Settings-qv", "SettingsBack"}};
    for (const auto& [screen, back] : screens) {
        SCOPED_TRACE(screen);
        // A tap ends (the menus react to the release) in frame 11; Escape is pressed in frame 11.
        const Left tapped = leave(screen, tap(10, back));
        const Left escaped = leave(screen, "11 key Escape down\n12 key Escape up\n");
        ASSERT_GT(tapped.frame, 0);
        EXPECT_EQ(escaped.frame, tapped.frame);
        // One second of wait at 64 frames a second: no quick path.
        EXPECT_GE(escaped.frame, 11 + 64);
        EXPECT_EQ(escaped.log, tapped.log);
    }
}

TEST(MenuEscape, TheMainMenuIgnoresEscape) {
    Menu m(Start().input("5 key Escape down\n6 key Escape up\n"));
    m.step(200);
    EXPECT_EQ(m.screen(), "Menu-qv");
}

}  // namespace
}  // namespace menu_test
