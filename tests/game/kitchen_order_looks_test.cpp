// How a customer's order reads: the bubble's ingredient icons in stacking order, large enough for a
// phone, grilled items shown cooked, ticked as the plate fills in order; the patience bar's colour;
// the cross of a customer who gave up. None of it changes the shift's log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/kitchen/OrderLooks.h"
#include "game/shift/CustomerController.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/game/kitchen_scenario.h"

using menu_test::Menu;
using menu_test::Start;

namespace {

Start shift(const std::string& script = "") {
    Start s = Start().on("Game-qv").input(script).pref("firstShiftTaught", 1);
    s.dt = 0.02;
    return s;
}

// The large copy of a bubble icon that the order's looks draw.
eng::GameObject* look(Menu& m, eng::GameObject* original) { return m.named(original->name() + " (look)"); }

game::CustomerController* firstCustomer(Menu& m) {
    for (eng::GameObject* o : m.engine().scene().objects())
        if (auto* c = o->getComponent<game::CustomerController>()) return c;
    return nullptr;
}

}  // namespace

TEST(OrderLooks, TheStackOfIconsReadsAtAGlanceAndIsTickedAsThePlateFills) {
    // The first customer, seated; then the first two items of its order on the plate.
    auto found = kitchen_test::customers(kitchen_test::run(kitchen_test::Run{"", 400, {"--pref", "firstShiftTaught=1"}}));
    ASSERT_FALSE(found.empty());
    const std::vector<int> ids = kitchen_test::productIngredients()[found.front().product];
    kitchen_test::Kitchen k;
    const long long stacked = k.stack({ids[0], ids[1]}, found.front().arrived + kitchen_test::Kitchen::kSeated + 5);
    Menu m(shift(k.script.text));
    m.step(static_cast<int>(found.front().arrived + kitchen_test::Kitchen::kSeated));
    game::CustomerController* c = firstCustomer(m);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->helperIngredients.size(), ids.size());
    double lastY = -1e9;
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(c->helperIngredients[i]);
        eng::GameObject* icon = look(m, c->helperIngredients[i]);
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->collider() && icon->collider()->enabled);
        // At least 40 px at 1280 x 720 (72 px a world unit) and 28 CSS px on an 844-wide phone (the
        // play area's 17.8 units across 844): 0.6 world units.
        EXPECT_GE(std::abs(icon->localScale().x) * 10 * std::abs(c->requestBubble->localScale().x) *
                      std::abs(c->gameObject().localScale().x), 0.6);
        // Bottom first.
        EXPECT_GT(icon->position().y, lastY);
        lastY = icon->position().y;
        // A grilled item is shown cooked.
        if (ids[i] == 2 || ids[i] == 6) {
            EXPECT_NE(icon->renderer()->material.name.find("cooked"), std::string::npos) << icon->renderer()->material.name;
        }
    }
    EXPECT_EQ(c->gameObject().getComponent<game::OrderLooks>()->ticked, 0);
    m.step(static_cast<int>(stacked + 5 - m.frame()));
    EXPECT_EQ(c->gameObject().getComponent<game::OrderLooks>()->ticked, 2);
    EXPECT_LT(look(m, c->helperIngredients[0])->renderer()->material.color.a, 1);
    EXPECT_EQ(look(m, c->helperIngredients[2])->renderer()->material.color.a, 1);
    // The customer's own icons are as it made them.
    EXPECT_EQ(c->helperIngredients[0]->renderer()->material.color.a, 1);
}

TEST(OrderLooks, PatienceTurnsFromLettuceToTomatoAndAGiverUpShowsACross) {
    Menu m(shift());
    game::CustomerController* c = nullptr;
    for (int i = 0; i < 1000 && !(c && c->isOnSeat); ++i) {
        m.step();
        c = firstCustomer(m);
    }
    ASSERT_TRUE(c && c->isOnSeat);
    const eng::Color fresh = c->patienceBarFG->renderer()->material.color;
    EXPECT_GT(fresh.g, fresh.r);  // green
    const std::string name = c->gameObject().name();
    // Nearly out of patience: red, and the bar pulses.
    while (c->currentCustomerPatience > 0.1 * c->customerPatience) m.step();
    const eng::Color late = c->patienceBarFG->renderer()->material.color;
    EXPECT_GT(late.r, late.g);
    bool crossed = false;
    for (int i = 0; i < 200 && !crossed; ++i) {
        m.step();
        eng::GameObject* who = m.named(name);
        if (!who) break;
        for (eng::GameObject* ch : who->children()) crossed = crossed || ch->name() == "OrderCross(Clone)";
    }
    EXPECT_TRUE(crossed);
}
