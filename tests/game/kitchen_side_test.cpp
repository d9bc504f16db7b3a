// Side requests: ready drinks, coffee brewed in the coffee maker, and their delivery. Driven by
// scripted input, by pointer and by touch.
#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {
namespace {

// Builds input scripts as text, plays each in a fresh headless session for a set number of frames,
// and checks the log and the dump taken when the session stops. A dump shows only that last
// moment, so a test that needs two moments runs the script twice with different lengths, or
// extends a copy with a press that is never released. The earlier tests time their gestures by
// hand; the last two pick a customer with thirsty(), give it a drink through handOver() and let
// Kitchen space the gestures. They rely on runs repeating: the customer found in the scouting run
// must come at the same frame later.
Json maker(const Outcome& o) { return o.fields("CoffeeMaker", "CoffeeMakerController"); }

// The position of `p` plus an offset, as a script point.
std::string beside(const Json& p, double dx, double dy) { return w(p[0].get<double>() + dx, p[1].get<double>() + dy); }

// A spot in the kitchen that no customer is near.
const std::string kNowhere = "w 0 -1";

TEST(KitchenSide, CoffeeBrewsForFiveSecondsAndShrinksToTwoThirds) {
    Script s;
    // The drag takes 6 moves, so the cup is let go at frame 10 + 6 + 1 = 17, and brewing times
    // below count from there.
    const long long dropped = s.drag(10, "@Dispenser-Coffee", "@CoffeeMaker");
    const Json m = startPosition("CoffeeMaker");
    {
        // At 50 frames a second five seconds are 250 frames, so stopping 240 after the drop
        // catches the machine still on, and the run of 255 below catches it just finished.
        Outcome o = run({s.text, dropped + 240});
        const Json cup = o.object("Coffee-RAW");
        EXPECT_EQ(cup["tag"], "rawSideRequest");
        EXPECT_TRUE(maker(o)["isOn"].get<bool>());
        EXPECT_FALSE(maker(o)["isEmpty"].get<bool>());
        EXPECT_TRUE(o.object("CoffeePour")["active"].get<bool>());
        EXPECT_EQ(o.object("CoffeeLight")["renderer"]["material"], "kitchen-light-brewing");
    }
    Outcome o = run({s.text, dropped + 255});
    const Json cup = o.object("Coffee-RAW");  // a brewed drink keeps its "-RAW" name
    EXPECT_EQ(cup["tag"], "sideRequest");
    EXPECT_EQ(cup["renderer"]["material"], "side-2-done");
    EXPECT_EQ(cup["parent"], o.object("CoffeeMaker")["id"]);
    const Json p = cup["position"];
    EXPECT_NEAR(p[0].get<double>(), m[0].get<double>() + 0.15, 1e-9);
    EXPECT_NEAR(p[1].get<double>(), m[1].get<double>() - 0.45, 1e-9);
    EXPECT_NEAR(p[2].get<double>(), m[2].get<double>() - 0.1, 1e-9);
    const Json tpl = Json::parse(testing_support::readFile(contentDir() + "/templates/sideRequest-2.json"))["object"];
    // The cup is a child of the machine, so its local scale is relative to it; multiplying by the
    // machine's scale gives the size to compare with the unparented template. Dividing by 1.5 is
    // the two thirds: a template scale of 0.9 would have to come out as 0.6.
    const double worldX = cup["localScale"][0].get<double>() * o.object("CoffeeMaker")["localScale"][0].get<double>();
    EXPECT_NEAR(worldX, tpl["scale"][0].get<double>() / 1.5, 1e-9);
    EXPECT_FALSE(maker(o)["isOn"].get<bool>());
    EXPECT_FALSE(maker(o)["isEmpty"].get<bool>());
    EXPECT_FALSE(o.object("CoffeePour")["active"].get<bool>());
    EXPECT_EQ(o.object("CoffeeLight")["renderer"]["material"], "kitchen-light-idle");
}

// A brewed coffee let go near no customer goes back into the machine, to its second spot, and can
// be taken again; while it is carried, customers may measure their distance to it.
TEST(KitchenSide, BrewedCoffeeNotDeliveredReturnsToTheMachine) {
    Script s;
    const long long dropped = s.drag(10, "@Dispenser-Coffee", "@CoffeeMaker");
    const Json m = startPosition("CoffeeMaker");
    // Starts 270 frames after the drop, 20 past the brewing time, because the cup has to be ready
    // before it can be carried off.
    const long long back = s.drag(dropped + 270, beside(m, 0.15, -0.45), kNowhere);
    // Only the copy picks the cup up again, so the first run can still look at it resting in the
    // machine.
    Script again = s;
    // Pressing at the second spot, not the first, also proves that the cup can be grabbed where it
    // came to rest.
    again.line(std::to_string(back + 5) + " down " + beside(m, 0.35, -0.35));
    again.line(std::to_string(back + 6) + " move w 1 -1");
    {
        Outcome o = run({s.text, back + 3});
        const Json cup = o.object("Coffee-RAW");
        EXPECT_EQ(cup["tag"], "sideRequest");
        EXPECT_NEAR(cup["position"][0].get<double>(), m[0].get<double>() + 0.35, 1e-9);
        EXPECT_NEAR(cup["position"][1].get<double>(), m[1].get<double>() - 0.35, 1e-9);
        EXPECT_NEAR(cup["position"][2].get<double>(), m[2].get<double>() - 0.1, 1e-9);
        EXPECT_FALSE(maker(o)["isEmpty"].get<bool>());
        EXPECT_FALSE(o.statics("SideRequestsController.canDeliverSideRequest").get<bool>());
    }
    // No release is scripted, so the cup is still in hand when the run stops and sits at the
    // pointer's x of 1.
    Outcome o = run({again.text, back + 8});
    const Json cup = o.object("Coffee-RAW");
    EXPECT_EQ(cup["tag"], "deliverySideRequest");
    EXPECT_NEAR(cup["position"][0].get<double>(), 1, 1e-6);
    EXPECT_TRUE(o.statics("SideRequestsController.canDeliverSideRequest").get<bool>());
}

TEST(KitchenSide, BrewedCoffeeIsThrownAwayWhenNoCustomerIsInTheRestaurant) {
    const std::string content = contentWithoutCustomers();
    Script s;
    // This position comes from the cached run on the unedited content; it holds here because the
    // edited copy differs only in the customers' seats.
    const Json m = startPosition("CoffeeMaker");
    const long long dropped = s.drag(10, "@Dispenser-Coffee", "@CoffeeMaker");
    // The cup is let go right on the machine, so its disappearance cannot be blamed on the
    // distance.
    const long long gone = s.drag(dropped + 270, beside(m, 0.15, -0.45), "@CoffeeMaker");
    // The 60 frames of pause exceed the 55 that Kitchen keeps between two uses of one dispenser.
    const long long next = s.drag(gone + 60, "@Dispenser-Coffee", "@CoffeeMaker");
    Outcome o = run({s.text, next + 5, {}, content});
    auto cups = o.named("Coffee-RAW");
    ASSERT_EQ(cups.size(), 1u);  // only the new one, brewing
    EXPECT_EQ(cups[0]["tag"], "rawSideRequest");
    EXPECT_TRUE(maker(o)["isOn"].get<bool>());
    EXPECT_EQ(o.object("CoffeeMaker")["renderer"]["color"], Json::array({1, 1, 1, 1}));
    std::filesystem::remove_all(content);
}

// Drinks that end up nowhere: a ready soda let go near no customer, a raw cup let go too far from
// the machine or into a busy one. The last case also checks the grey tint while near.
TEST(KitchenSide, DrinksDroppedOutsideTheirTargetDisappear) {
    const Json m = startPosition("CoffeeMaker");
    {
        Script s;
        s.drag(10, "@Dispenser-Soda", kNowhere);
        Script held = s;
        // Frame 70 is 60 after the first soda was taken, which leaves the dispenser time to be
        // used again. By then the first soda is gone, so the one found in the dump is the one in
        // hand.
        held.line("70 down @Dispenser-Soda");
        held.line("71 move w 1 -1");
        Outcome mid = run({held.text, 73});
        EXPECT_TRUE(mid.statics("SideRequestsController.canDeliverSideRequest").get<bool>());
        EXPECT_FALSE(mid.object("Soda")["collider"]["enabled"].get<bool>());
        Outcome o = run({s.text, 30});
        EXPECT_TRUE(o.named("Soda").empty());
        EXPECT_FALSE(o.statics("SideRequestsController.canDeliverSideRequest").get<bool>());
    }
    {
        Script s;
        s.drag(10, "@Dispenser-Coffee", beside(m, 0.9, 0));  // 3D distance about 1.03
        Outcome o = run({s.text, 30});
        EXPECT_TRUE(o.named("Coffee-RAW").empty());
        EXPECT_TRUE(maker(o)["isEmpty"].get<bool>());
    }
    {
        Script s;
        const long long first = s.drag(10, "@Dispenser-Coffee", "@CoffeeMaker");
        Script held = s;
        // With the first cup dropped at frame 17, the second is picked up at 77, long before
        // brewing ends at about 267, so the machine is busy throughout this case.
        held.line(std::to_string(first + 60) + " down @Dispenser-Coffee");
        held.line(std::to_string(first + 61) + " move " + beside(m, 0.5, 0.3));
        Outcome mid = run({held.text, first + 64});
        EXPECT_EQ(mid.object("CoffeeMaker")["renderer"]["color"], Json::array({0.5, 0.5, 0.5, 1}));
        EXPECT_FALSE(mid.statics("SideRequestsController.canDeliverSideRequest").get<bool>());
        s.drag(first + 60, "@Dispenser-Coffee", "@CoffeeMaker");
        Outcome o = run({s.text, first + 80});
        // The one cup left is the first, still brewing: the refused one neither replaces it nor
        // stops the machine, and the grey tint is lifted.
        EXPECT_EQ(o.named("Coffee-RAW").size(), 1u);
        EXPECT_EQ(o.object("CoffeeMaker")["renderer"]["color"], Json::array({1, 1, 1, 1}));
        EXPECT_TRUE(maker(o)["isOn"].get<bool>());
    }
}

TEST(KitchenSide, FullPlateDoesNotStopDrinks) {
    Script s;
    long long f = 10;
    // Each drag moves f on by 10, so the second BunBottom would come at frame 60, only 50 after
    // the first. The extra 40 puts it at 100, beyond the 55 frames Kitchen keeps between uses of a
    // dispenser.
    for (const char* d : {"BunBottom", "Cheese", "Lettuce", "Tomato", "BunTop", "BunBottom"})
        f = s.drag(f + (std::string(d) == "BunBottom" && f > 10 ? 40 : 0), std::string("@Dispenser-") + d,
                   "@ServingPlate") + 3;
    s.line(std::to_string(f) + " down @Dispenser-Soda");
    s.line(std::to_string(f + 1) + " move w 1 -1");
    s.line(std::to_string(f + 10) + " up w 1 -1");
    s.line(std::to_string(f + 70) + " down @Dispenser-Coffee");
    s.line(std::to_string(f + 71) + " move w 1 -1");
    Outcome o = run({s.text, f + 73});
    EXPECT_TRUE(o.statics("MainGameController.deliveryQueueIsFull").get<bool>());
    EXPECT_EQ(o.named("Coffee-RAW").size(), 1u);
    // The same script cut short: the soda is pressed at f and released at f + 10, so stopping at f
    // + 5 finds it in hand.
    Outcome soda = run({s.text, f + 5});
    EXPECT_EQ(soda.named("Soda").size(), 1u);
}

// The first customer of this shift who wishes for a drink, and the other drink.
struct Thirsty {
    Customer who;
    // The drink `who` did not ask for, used to provoke a wrong delivery.
    std::string other;
};
Thirsty thirsty() {
    // An empty script leaves the shift to itself, so the log lists arrivals undisturbed by any
    // serving.
    for (const auto& c : customers(run({"", 3000})))
        if (!c.side.empty()) return {c, c.side == "Soda" ? "Coffee" : "Soda"};
    // ADD_FAILURE is used since GoogleTest's fatal FAIL cannot appear in a function that returns a
    // value.
    ADD_FAILURE() << "nobody wants a drink";
    return {};
}

// Hands a drink over by touch: soda straight from its dispenser, coffee brewed first.
long long handOver(Kitchen& k, const std::string& drink, const std::string& to, long long frame) {
    std::string from = "@Dispenser-Soda";
    if (drink == "Coffee") {
        // The frame moves on to when the cup is ready: asked for at 300, a first coffee is dropped
        // at 309 and can be taken at 569.
        frame = k.brew(frame);
        from = Kitchen::inMaker();
    }
    k.script.line(std::to_string(frame) + " touch 1 began " + from);
    k.script.line(std::to_string(frame + 1) + " touch 1 moved " + from);
    k.script.line(std::to_string(frame + 2) + " touch 1 moved w 0 -1");
    k.script.line(std::to_string(frame + 3) + " touch 1 moved @" + to);
    k.script.line(std::to_string(frame + 4) + " touch 1 ended @" + to);
    // The touch ends at frame + 4; the rest is a pause before the next gesture.
    return frame + 8;
}

TEST(KitchenSide, RightDrinkFirstThenTheOrderPays) {
    const Thirsty t = thirsty();
    Kitchen k;
    // Waiting kSeated frames after the arrival makes sure the customer sits before the drink
    // reaches it.
    long long f = handOver(k, t.who.side, t.who.name, t.who.arrived + Kitchen::kSeated);
    Outcome half = run({k.script.text, f + 2});
    // The logged IDs count from zero, so coffee is 1 here although its template file is
    // sideRequest-2.
    const int wanted = t.who.side == "Soda" ? 0 : 1;
    EXPECT_EQ(half.count(t.who.name + " received a side-request, ID: " + std::to_string(wanted) +
                         " - Original request ID was: " + std::to_string(wanted)),
              1u);
    EXPECT_TRUE(half.fields(t.who.name, "CustomerController")["sideRequestIsFulfilled"].get<bool>());
    // The drink alone must not close the order; payment waits for the plate.
    EXPECT_EQ(half.count("FinalMoney: "), 0u);
    if (t.who.side == "Coffee") {
        EXPECT_TRUE(maker(half)["isEmpty"].get<bool>());
        EXPECT_EQ(half.object("CoffeeMaker")["renderer"]["color"], Json::array({1, 1, 1, 1}));
    }
    // Continues the script already checked, so the second run replays the same drink delivery
    // first. The inner stack() call runs before plateTo() and gives it the first frame at which
    // the plate is complete.
    f = k.plateTo(t.who.name, k.stack(productIngredients()[t.who.product], f));
    Outcome o = run({k.script.text, f + 5});
    EXPECT_EQ(o.count("Order is correct."), 1u);
    EXPECT_EQ(o.count("FinalMoney: "), 1u);
    EXPECT_GT(o.money(), 0);
}

TEST(KitchenSide, WrongDrinkSendsTheCustomerAway) {
    const Thirsty t = thirsty();
    Kitchen k;
    const long long f = handOver(k, t.other, t.who.name, t.who.arrived + Kitchen::kSeated);
    Outcome o = run({k.script.text, f + 20});
    EXPECT_EQ(o.count(t.who.name + " received a side-request, ID: "), 1u);
    EXPECT_EQ(o.count("Order is not correct."), 1u);
    EXPECT_EQ(o.fields(t.who.name, "CustomerController")["moodIndex"], 3);
    // Holds for either drink: a coffee has left the machine for the customer, and a soda never
    // used it.
    EXPECT_TRUE(maker(o)["isEmpty"].get<bool>());
}

}  // namespace
}  // namespace kitchen_test
