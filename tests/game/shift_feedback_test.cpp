// How the shift answers what the hands do beyond its rules: the pay pop-up starts above the
// customer's head on its pill; an item a drop destroys goes with a puff and a sound where it went,
// and a raw item let go anywhere but the grill says "Grill it first!". None of it changes the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/MenuTestSupport.h"
#include "tests/game/kitchen_scenario.h"

using menu_test::Menu;
using menu_test::Start;

namespace {

Start shift(const std::string& script, const std::string& content = "") {
    Start s = Start().on("Game-qv").input(script).pref("firstShiftTaught", 1);
    if (!content.empty()) s.from(content);
    s.dt = 0.02;
    return s;
}

std::vector<std::string> logTexts(Menu& m) {
    std::vector<std::string> out;
    for (const auto& l : m.engine().log().lines()) out.push_back(std::to_string(l.frame) + " " + l.text);
    return out;
}

std::vector<eng::GameObject*> named(Menu& m, const std::string& name) {
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* o : m.engine().scene().objects())
        if (o->name() == name && !o->destroyPending()) out.push_back(o);
    return out;
}

std::string noteLine(Menu& m) {
    eng::GameObject* note = m.named("DropNote");
    return note && note->activeInHierarchy() ? m.text("DropNoteLine") : "";
}

}  // namespace

TEST(ShiftFeedback, ThePayPopUpStartsAboveTheCustomersHeadOnItsPill) {
    auto found = kitchen_test::customers(kitchen_test::run(kitchen_test::Run{"", 400, {"--pref", "firstShiftTaught=1"}}));
    ASSERT_FALSE(found.empty());
    const kitchen_test::Customer c = found.front();
    kitchen_test::Kitchen k;
    const long long done = k.serve(c, kitchen_test::productIngredients()[c.product], c.arrived + 5);
    Menu m(shift(k.script.text));
    while (m.frame() <= done + 5 && named(m, "MoneyText(Clone)").empty()) m.step();
    const auto popUps = named(m, "MoneyText(Clone)");
    ASSERT_EQ(popUps.size(), 1u);
    eng::GameObject* customer = m.named(c.name);
    ASSERT_NE(customer, nullptr);
    EXPECT_GE(popUps[0]->position().y, customer->position().y + customer->localScale().y / 2);
    ASSERT_EQ(popUps[0]->children().size(), 1u);
    EXPECT_EQ(popUps[0]->children()[0]->name(), "MoneyPill");
}

// Each drop: where the item goes, whether it puffs there, and the line it leaves; the same script
// without the puffs' scene data logs the same lines.
TEST(ShiftFeedback, ItemsADropDestroysPuffWhereTheyWentAndRawOnesSayGrillItFirst) {
    using kitchen_test::w;
    struct Case {
        std::string what;
        std::string script;      // the last drag is the one looked at
        long long releasedAt;    // its release frame
        bool puffs;
        std::string line;
    };
    const Case cases[] = {
        {"bun let go on nothing", "20 drag @Dispenser-BunBottom " + w(-1, 1) + " 8\n", 29, true, ""},
        {"raw patty on the plate", "20 drag @Dispenser-Patty @ServingPlate 8\n", 29, true, "Grill it first!"},
        {"raw patty on nothing", "20 drag @Dispenser-Patty " + w(5, 1) + " 8\n", 29, true, "Grill it first!"},
        {"raw patty on the busy grill", "20 drag @Dispenser-Patty @Grill 8\n40 drag @Dispenser-Bacon @Grill 8\n", 49, true, ""},
        {"raw patty on the free grill", "20 drag @Dispenser-Patty @Grill 8\n", 29, false, ""},
        {"bun on the plate", "20 drag @Dispenser-BunBottom @ServingPlate 8\n", 29, false, ""},
        {"soda on nothing", "20 drag @Dispenser-Soda " + w(0, 1) + " 8\n", 29, true, ""},
    };
    const std::string without = kitchen_test::editedContent("screens/Game-qv.json", [](kitchen_test::Json& screen) {
        kitchen_test::Json kept = kitchen_test::Json::array();
        for (const auto& f : screen["include"])
            if (f != "Game-qv.drops.json") kept.push_back(f);
        screen["include"] = kept;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m(shift(c.script));
        Menu plain(shift(c.script, without));
        while (m.frame() < c.releasedAt) m.step(), plain.step();
        m.step(), plain.step();
        const auto puffs = named(m, "DropPuff(Clone)");
        ASSERT_EQ(puffs.size(), c.puffs ? 1u : 0u);
        EXPECT_EQ(m.playing("DropPuffs"), c.puffs);
        EXPECT_EQ(noteLine(m), c.line);
        if (c.puffs) {
            // Where the pointer let go, in x and y.
            const eng::Vec3 at = m.engine().screenToWorld(m.engine().input().pointer);
            EXPECT_NEAR(puffs[0]->position().x, at.x, 0.5);
            EXPECT_NEAR(puffs[0]->position().y, at.y, 1.0);
        }
        // The puff fades and goes; the line stays 1.5 s and goes.
        for (int f = 0; f < 30; ++f) m.step(), plain.step();
        EXPECT_TRUE(named(m, "DropPuff(Clone)").empty());
        EXPECT_EQ(noteLine(m), c.line);
        for (int f = 0; f < 50; ++f) m.step(), plain.step();
        EXPECT_EQ(noteLine(m), "");
        EXPECT_EQ(logTexts(m), logTexts(plain));
    }
    std::error_code ec;
    std::filesystem::remove_all(without, ec);
}
