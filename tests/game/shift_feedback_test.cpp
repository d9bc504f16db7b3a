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
        {"bun let go on nothing", std::string("20 drag @Dispenser-BunBottom ").append(w(-1, 1)).append(" 8\n"), 29, true, ""},
        {"raw patty on the plate", "20 drag @Dispenser-Patty @ServingPlate 8\n", 29, true, "Grill it first!"},
        {"raw patty on nothing", std::string("20 drag @Dispenser-Patty ").append(w(5, 1)).append(" 8\n"), 29, true, "Grill it first!"},
        {"raw patty on the busy grill", "20 drag @Dispenser-Patty @Grill 8\n40 drag @Dispenser-Bacon @Grill 8\n", 49, true, ""},
        {"raw patty on the free grill", "20 drag @Dispenser-Patty @Grill 8\n", 29, false, ""},
        {"bun on the plate", "20 drag @Dispenser-BunBottom @ServingPlate 8\n", 29, false, ""},
        {"soda on nothing", std::string("20 drag @Dispenser-Soda ").append(w(0, 1)).append(" 8\n"), 29, true, ""},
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
        while (m.frame() <= c.releasedAt) m.step();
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
        m.step(30);
        EXPECT_TRUE(named(m, "DropPuff(Clone)").empty());
        EXPECT_EQ(noteLine(m), c.line);
        m.step(50);
        EXPECT_EQ(noteLine(m), "");
        // One session at a time: the kitchen's shared flags belong to the session that runs.
        const auto seen = logTexts(m);
        const long long frames = m.frame();
        m.session.reset();
        Menu plain(shift(c.script, without));
        plain.step(static_cast<int>(frames));
        EXPECT_EQ(seen, logTexts(plain));
    }
    std::error_code ec;
    std::filesystem::remove_all(without, ec);
}

namespace {

// The ring's dots around a machine: how many are shown, and how many of them are lit in `on`.
struct Ring {
    int shown = 0, lit = 0;
};
Ring ring(Menu& m, const std::string& looks, const eng::Color& on) {
    Ring r;
    for (eng::GameObject* d : m.object(looks).children()) {
        if (d->name() != "CookDot(Clone)" || !d->activeInHierarchy()) continue;
        ++r.shown;
        r.lit += d->renderer()->material.color == on;
    }
    return r;
}

}  // namespace

// The grill's ring fills while the patty cooks (it browns meanwhile), then drains through the
// keep-warm time, tomato in its last quarter; the coffee maker's ring fills while it brews. The
// same script without the looks logs the same lines, "Time to OverBurn" included.
TEST(ShiftFeedback, TheGrillAndTheCoffeeMakerShowHowFarAlongTheyAre) {
    const eng::Color cheese{0.949, 0.694, 0.204, 1}, lettuce{0.482, 0.753, 0.263, 1}, tomato{0.91, 0.365, 0.29, 1};
    const std::string script = "20 drag @Dispenser-Patty @Grill 8\n40 drag @Dispenser-Coffee @CoffeeMaker 8\n";
    const std::string without = kitchen_test::editedContent("screens/Game-qv.json", [](kitchen_test::Json& screen) {
        kitchen_test::Json kept = kitchen_test::Json::array();
        for (const auto& f : screen["include"])
            if (f != "Game-qv.cooking.json") kept.push_back(f);
        screen["include"] = kept;
    });
    Menu m(shift(script));
    // At 50 frames a second: cooking 3 s (150 frames) from frame 29, keeping warm 5 s from frame
    // 179, brewing 5 s from frame 49. A dot is lit while any of its slice is.
    struct At {
        long long frame;
        Ring grill;
        eng::Color grillOn;
        Ring coffee;
        bool browning;
    };
    const At checks[] = {
        {25, {0, 0}, cheese, {0, 0}, false},      // nothing in the machines yet
        {104, {14, 8}, cheese, {10, 3}, true},    // half cooked, a fifth brewed
        {190, {14, 14}, lettuce, {10, 6}, false}, // cooked: full, keeping warm
        {300, {14, 8}, lettuce, {0, 0}, false},   // half the keep time left; the coffee is brewed
        {400, {14, 2}, tomato, {0, 0}, false},    // its last quarter
        {500, {0, 0}, cheese, {0, 0}, false},     // burnt
    };
    for (const At& at : checks) {
        while (m.frame() <= at.frame) m.step();
        SCOPED_TRACE(std::string("frame ").append(std::to_string(at.frame)));
        const Ring g = ring(m, "GrillLooks", at.grillOn), c = ring(m, "CoffeeLooks", cheese);
        EXPECT_EQ(g.shown, at.grill.shown);
        EXPECT_EQ(g.lit, at.grill.lit);
        EXPECT_EQ(c.shown, at.coffee.shown);
        EXPECT_EQ(c.lit, at.coffee.lit);
        const auto brownings = named(m, "GrillBrowning");
        ASSERT_EQ(brownings.size(), 1u);
        eng::GameObject& brown = *brownings[0];
        EXPECT_EQ(brown.activeInHierarchy(), at.browning);
        if (at.browning) {
            EXPECT_GT(brown.renderer()->material.color.a, 0.1);
            EXPECT_LT(brown.renderer()->material.color.a, 0.9);
        }
    }
    // One session at a time: the kitchen's shared flags belong to the session that runs.
    const auto seen = logTexts(m);
    const long long frames = m.frame();
    m.session.reset();
    Menu plain(shift(script, without));
    plain.step(static_cast<int>(frames));
    EXPECT_EQ(seen, logTexts(plain));
    std::error_code ec;
    std::filesystem::remove_all(without, ec);
}
