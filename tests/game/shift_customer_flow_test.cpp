// A customer's way from the door to the street, played through the kitchen with scripted input to
// the game binary: it pays once and takes nothing on its way out, it finds the drink that is
// actually carried to it, and once it is leaving it only leaves, even when that starts before it
// reached its seat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/GameTestSupport.h"
#include "tests/game/kitchen_scenario.h"

using game_test::Json;
using game_test::Outcome;
using kitchen_test::Kitchen;
using kitchen_test::Run;
using kitchen_test::w;

namespace {

// The first customer of a seed-3 shift: a Garden Burger (ingredients 1, 4, 5, 7, none cooked), no
// side request, in from frame 101.
const char* const kFirst = "Customer_7138";
const std::vector<int> kGardenBurger = {1, 4, 5, 7};

Outcome play(const std::string& script, long long frames, std::vector<std::string> extra = {}) {
    return kitchen_test::run(Run{script, frames, extra});
}

std::vector<std::string> seed(int n) { return {"--seed", std::to_string(n)}; }

}  // namespace

TEST(ShiftCustomerFlow, TheScriptedCustomersAreTheOnesExpected) {
    // The runs below rely on these orders; a change to the random draws shows here first.
    const auto three = kitchen_test::customers(play("", 700));
    ASSERT_FALSE(three.empty());
    EXPECT_EQ(three[0].name, kFirst);
    EXPECT_EQ(three[0].product, "Garden Burger");
    EXPECT_EQ(three[0].side, "");
    EXPECT_EQ(three[0].arrived, 101);
    const auto one = kitchen_test::customers(play("", 700, seed(1)));
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one[0].name, "Customer_152");
    EXPECT_EQ(one[0].side, "Soda");
    EXPECT_EQ(play("", 200).fields(kFirst, "CustomerController")["destination"][0], 6);
}

TEST(ShiftCustomerFlow, ACustomerPaysOnceAndAPlateItNoLongerTakesStaysWithThePlayer) {
    // A second plate carried to a customer that is walking off used to be taken, and a right one
    // paid for again, until the customer left the screen.
    struct Case {
        const char* what;
        std::vector<int> second;
    };
    const Case cases[] = {
        {"the same burger again", kGardenBurger},
        {"a wrong plate", {1, 7}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Kitchen kitchen;
        kitchen.stack(kGardenBurger, 20);
        // Served as soon as it sits (its seat is the last one, the walk takes until frame 384);
        // the second stack is made while it pays and pops its bubble, and reaches it a few steps
        // into its walk off.
        const long long served = kitchen.script.drag(390, "@ServingPlate", std::string("@") + kFirst, Kitchen::kDrag);
        const long long ready = kitchen.stack(k.second, served + 1);
        const long long again = kitchen.script.drag(ready, "@ServingPlate", std::string("@") + kFirst, Kitchen::kDrag);
        const Outcome o = play(kitchen.script.text, again + 3);

        ASSERT_EQ(o.named(kFirst).size(), 1u) << "gone before its time";
        EXPECT_TRUE(o.fields(kFirst, "CustomerController")["isLeaving"].get<bool>());
        EXPECT_EQ(o.count("FinalMoney: "), 1u);
        EXPECT_EQ(o.firstFrame("FinalMoney: "), served);
        EXPECT_EQ(o.count("Order is correct."), 1u);
        EXPECT_EQ(o.count("Order is not correct."), 0u);
        EXPECT_EQ(o.money(), std::stoi(o.lines("FinalMoney: ").front().text.substr(12)));
        // The second stack is still on the plate, and the plate is back at its place.
        EXPECT_EQ(o.statics("MainGameController.deliveryQueueItems"), k.second.size());
        EXPECT_EQ(o.tagged("deliveryQueueItem").size(), k.second.size());
        EXPECT_EQ(o.object("ServingPlate")["position"], kitchen_test::startPosition("ServingPlate"));
    }
}

TEST(ShiftCustomerFlow, TheCustomerFindsTheDrinkActuallyCarriedToIt) {
    // A brewed coffee carried around and put back in the machine used to stay the customer's
    // measure for side requests: a soda carried to it afterwards was never received.
    Kitchen kitchen;
    long long f = kitchen.brew(10);
    // Out of the machine, across the kitchen far from every customer, and back into the machine.
    f = kitchen.script.drag(std::max(f, 401LL), Kitchen::inMaker(), w(8.5, -4.7), Kitchen::kDrag) + 20;
    const long long soda = kitchen.sodaTo("Customer_152", f);
    const Outcome o = play(kitchen.script.text, soda + 10, seed(1));

    // The coffee went back into the machine and was not handed to anyone.
    EXPECT_EQ(o.tagged("sideRequest").size(), 3u);  // the two dispensers and the coffee
    EXPECT_EQ(o.count("Customer_152 received a side-request, ID: 0 - Original request ID was: 0"), 1u);
    EXPECT_EQ(o.count("Customer_152 received a side-request"), 1u);
    ASSERT_EQ(o.named("Customer_152").size(), 1u);
    const Json c = o.fields("Customer_152", "CustomerController");
    EXPECT_TRUE(c["sideRequestIsFulfilled"].get<bool>());
    EXPECT_FALSE(c["isLeaving"].get<bool>());
}

TEST(ShiftCustomerFlow, ServedOrAngeredOnTheWayInItOnlyLeaves) {
    // A customer that got its plate before it reached its seat used to walk on to the seat at
    // double speed, show its bubble and start its patience, all while walking off.
    struct Case {
        const char* what;
        std::vector<int> plate;
        const char* line;
    };
    const Case cases[] = {
        {"served", kGardenBurger, "FinalMoney: "},
        {"angered", {1}, "Order is not correct."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Kitchen kitchen;
        kitchen.stack(k.plate, 20);
        // In sight, a few steps from the door, well short of every seat.
        const long long handed = kitchen.script.drag(150, "@ServingPlate", std::string("@") + kFirst, Kitchen::kDrag);
        const Outcome early = play(kitchen.script.text, handed);
        const Json at = early.object(kFirst)["position"];
        const Outcome o = play(kitchen.script.text, 400);
        ASSERT_EQ(o.named(kFirst).size(), 1u) << "gone before its time";

        EXPECT_EQ(o.count(k.line), 1u);
        EXPECT_EQ(o.count("FinalMoney: "), k.line == std::string("FinalMoney: ") ? 1u : 0u);
        const Json c = o.fields(kFirst, "CustomerController");
        EXPECT_TRUE(c["isLeaving"].get<bool>());
        EXPECT_FALSE(c["isOnSeat"].get<bool>());
        EXPECT_EQ(c["currentCustomerPatience"], c["customerPatience"]);
        for (const char* part : {"requestBubble", "patienceBarFG", "patienceBarBG"}) {
            SCOPED_TRACE(part);
            for (const Json& obj : o.dump["objects"])
                if (obj["id"] == c[part]) {
                    EXPECT_FALSE(obj["active"].get<bool>());
                }
        }
        // Walking off at its own speed: 3 units a second after the 0.7 s pop of bar and bubble,
        // counted from the frame it was handed the plate (give or take that frame).
        const double walked = o.object(kFirst)["position"][0].get<double>() - at[0].get<double>();
        const double expected = 3 * (0.02 * (400 - handed) - 0.7);
        EXPECT_NEAR(walked, expected, 3 * 0.02 * 3);
    }
}
