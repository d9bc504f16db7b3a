// The ingredient dispensers driven by scripted input: one item per gesture, a second's wait
// between items, nothing once the shift is decided.
#include "tests/game/IngredientsTestSupport.h"

namespace kitchen_test {
namespace {

// One pick per gesture: a finger that slides over two dispensers takes only from the first, and a
// held button makes one item however long it stays down.
TEST(KitchenIngredients, OnePickPerGesture) {
    const Json cheese = startPosition("Dispenser-Cheese");
    const Json lettuce = startPosition("Dispenser-Lettuce");
    auto at = [](const Json& p) { return w(p[0].get<double>(), p[1].get<double>()); };
    Script s;
    s.line("10 touch 1 began w 0 0");
    s.line("11 touch 1 moved " + at(cheese));
    s.line("12 touch 1 moved " + at(lettuce));
    s.line("13 touch 1 moved " + at(lettuce));
    s.line("14 touch 1 moved @ServingPlate");
    s.line("15 touch 1 ended @ServingPlate");
    // Pointer: down on the tomato dispenser for two seconds, then carried to the plate.
    s.line("30 down @Dispenser-Tomato");
    s.line("130 move @Dispenser-Tomato");
    s.line("131 move @ServingPlate");
    s.line("132 up @ServingPlate");
    Outcome o = run({s.text, 150});
    EXPECT_EQ(queue(o), (std::vector<int>{3, 5}));
    EXPECT_EQ(items(o).size(), 2u);
}

TEST(KitchenIngredients, DispenserWaitsOneSecondBetweenItems) {
    Script s;
    s.drag(10, "@Dispenser-Cheese", "@ServingPlate", 4);  // made at 10
    s.drag(30, "@Dispenser-Cheese", "@ServingPlate", 4);  // 0.4 s later: refused
    s.drag(54, "@Dispenser-Cheese", "@ServingPlate", 4);  // 0.88 s: refused
    s.drag(61, "@Dispenser-Cheese", "@ServingPlate", 4);  // 1.02 s: made
    Outcome o = run({s.text, 80});
    EXPECT_EQ(queue(o), (std::vector<int>{3, 3}));
}

TEST(KitchenIngredients, NothingIsMadeOnceTheShiftIsDecided) {
    // A career level without time is lost in its first frame.
    Script s;
    s.drag(10, "@Dispenser-Cheese", "@ServingPlate");
    s.drag(30, "@Dispenser-Patty", "@Grill");
    s.drag(50, "@Dispenser-Soda", "w 0 0");
    s.drag(70, "@CandyIcon", "w 0 0");
    Outcome o = run({s.text, 90, {"--pref-text", "gameMode=CAREER", "--pref", "careerGoalBallance=100",
                                  "--pref", "canUseCandy=1"}});
    EXPECT_EQ(o.count("Time is up! You have failed :("), 1u);
    EXPECT_TRUE(items(o).empty());
    EXPECT_TRUE(o.named("Soda").empty());
    EXPECT_TRUE(o.named("DeliveryCandy").empty());
    EXPECT_FALSE(o.statics("IngredientsController.itemIsInHand").get<bool>());
}

}  // namespace
}  // namespace kitchen_test
