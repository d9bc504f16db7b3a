// Candies: five per shift, handed to customers to refill their patience, five more bought with
// the money made once none are left. Driven by scripted input.
#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {
namespace {

const std::string kNowhere = "w 0 -1";

std::string counter(const Outcome& o) { return o.object("CandyCount")["text"].get<std::string>(); }
bool buttonShown(const Outcome& o) { return o.object("BuyMoreCandy")["active"].get<bool>(); }

// Drags candies to `to`, 0.3 s apart; returns the release frame of the last one.
long long candies(Script& s, int n, const std::string& to, long long frame) {
    long long released = frame;
    for (int i = 0; i < n; ++i) released = s.drag(frame + 15 * i, "@CandyIcon", to, 4);
    return released;
}

TEST(KitchenCandy, CandyReachingACustomerRefillsItAndCounts) {
    const Customer c = customers(run({"", 200}))[0];
    Script s;
    const long long missed = candies(s, 1, kNowhere, c.arrived + 700);
    Outcome away = run({s.text, missed + 2});
    EXPECT_EQ(counter(away), "x5");
    EXPECT_TRUE(away.named("DeliveryCandy").empty());

    const long long given = candies(s, 1, "@" + c.name, missed + 15);
    Outcome o = run({s.text, given + 2});
    EXPECT_EQ(o.count(c.name + " received a candy!"), 1u);
    EXPECT_EQ(counter(o), "x4");
    EXPECT_EQ(o.statics("CandyController.availableCandy"), 4);
    EXPECT_FALSE(o.statics("CandyController.canDeliverCandy").get<bool>());
    const Json cc = o.fields(c.name, "CustomerController");
    EXPECT_NEAR(cc["currentCustomerPatience"].get<double>(), cc["customerPatience"].get<double>(), 0.05);
}

// After the fifth candy the counter shows x0 in the next frame and the button one frame later;
// the dispenser gives nothing more, and a purchase needs 100 made.
TEST(KitchenCandy, FiveCandiesThenTheBuyButtonOneFrameLate) {
    const Customer c = customers(run({"", 200}))[0];
    Script s;
    const long long last = candies(s, 5, "@" + c.name, c.arrived + Kitchen::kSeated);
    Outcome next = run({s.text, last + 2});
    EXPECT_EQ(counter(next), "x0");
    EXPECT_FALSE(buttonShown(next));
    Outcome later = run({s.text, last + 3});
    EXPECT_TRUE(buttonShown(later));
    EXPECT_EQ(later.object("CandyIcon")["renderer"]["color"][3], 0.5);

    s.line(std::to_string(last + 10) + " down @CandyIcon");
    s.line(std::to_string(last + 11) + " move w 1 -1");
    s.line(std::to_string(last + 15) + " up w 1 -1");
    s.line(std::to_string(last + 20) + " tap @BuyMoreCandy");
    Outcome o = run({s.text, last + 25});
    EXPECT_TRUE(o.named("DeliveryCandy").empty());
    EXPECT_EQ(o.count("Bought 5 candy!"), 0u);
    EXPECT_EQ(counter(o), "x0");
    EXPECT_EQ(o.money(), 0);
}

// Serves the first customers until at least `money` is made; returns the first free frame.
long long earn(Kitchen& k, int money, std::vector<Customer>& seen) {
    long long free = 10;
    int made = 0;
    for (size_t i = 0; made < money; ++i) {
        seen = customers(run({k.script.text, free + 1200}));
        if (i >= seen.size()) break;
        free = k.serve(seen[i], productIngredients()[seen[i].product], std::max(free, seen[i].arrived + 2));
        made = run({k.script.text, free + 5}).money();
    }
    return free;
}

TEST(KitchenCandy, FiveMoreCostAHundredOncePerPress) {
    Kitchen k;
    std::vector<Customer> seen;
    long long f = earn(k, 200, seen);
    const int before = run({k.script.text, f + 5}).money();
    ASSERT_GE(before, 200);
    // Give all five to whoever is still there, or next.
    seen = customers(run({k.script.text, f + 1200}));
    const Customer& c = seen.back();
    f = candies(k.script, 5, "@" + c.name, std::max(f, c.arrived + Kitchen::kSeated)) + 5;
    // A finger that wobbles on the button: one purchase, not one per frame of movement.
    const Json buy = startPosition("CandyDispenser");
    const std::string button = w(buy[0].get<double>() + 3, buy[1].get<double>());
    const std::string wobble = w(buy[0].get<double>() + 3.1, buy[1].get<double>() + 0.1);
    k.script.line(std::to_string(f) + " touch 1 began " + button);
    k.script.line(std::to_string(f + 1) + " touch 1 moved " + wobble);
    k.script.line(std::to_string(f + 2) + " touch 1 moved " + button);
    k.script.line(std::to_string(f + 3) + " touch 1 ended " + button);
    Outcome o = run({k.script.text, f + 6});
    EXPECT_EQ(o.count("Bought 5 candy!"), 1u);
    EXPECT_EQ(o.money(), before - 100);
    EXPECT_EQ(counter(o), "x5");
    EXPECT_FALSE(buttonShown(o));
    EXPECT_EQ(o.object("CandyDispenser")["audio"]["clip"], "candy-checkout");
    auto texts = o.objects([](const Json& j) {
        for (const auto& comp : j["components"])
            if (comp["type"] == "TextMeshController") return comp["fields"]["myText"] == "-$100";
        return false;
    });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]["position"][0].get<double>(), buy[0].get<double>() + 3, 1e-9);
}

// A purchase needs at least 100 made: one at exactly 100 goes through, one at 99 does not. The
// first purchase, priced to leave exactly the money wanted, brings the shift there; the orders
// are handed over a few seconds late until the money made suits such a price.
TEST(KitchenCandy, PurchaseNeedsAtLeastAHundredMade) {
    struct Case {
        int left;  // money made after the first purchase
        bool bought;
    };
    for (const Case c : {Case{100, true}, Case{99, false}}) {
        SCOPED_TRACE(c.left);
        Kitchen k;
        std::vector<Customer> seen;
        long long f = 0;
        int made = 0;
        for (int late = 0; late < 10; ++late) {
            k = Kitchen{};
            k.lateBy = 50 * late;
            f = earn(k, c.left + 5, seen);
            made = run({k.script.text, f + 5}).money();
            if (made > c.left && (made - c.left) % 5 == 0) break;
        }
        ASSERT_TRUE(made > c.left && (made - c.left) % 5 == 0) << made;
        const int price = (made - c.left) / 5;
        const std::string content = editedContent("screens/Game-qv.kitchen.json", [&](Json& kitchen) {
            componentFields(kitchen, "CandyDispenser", "CandyController")["candyPrice"] = price;
        });
        seen = customers(run({k.script.text, f + 1200, {}, content}));
        const Customer& guest = seen.back();
        const Json buy = startPosition("CandyDispenser");
        const std::string button = w(buy[0].get<double>() + 3, buy[1].get<double>());
        f = candies(k.script, 5, "@" + guest.name, std::max(f, guest.arrived + Kitchen::kSeated)) + 5;
        k.script.line(std::to_string(f) + " tap " + button);
        Outcome first = run({k.script.text, f + 3, {}, content});
        ASSERT_EQ(first.count("Bought 5 candy!"), 1u);
        ASSERT_EQ(first.money(), c.left);

        f = candies(k.script, 5, "@" + guest.name, f + 5) + 5;
        k.script.line(std::to_string(f) + " tap " + button);
        Outcome o = run({k.script.text, f + 3, {}, content});
        EXPECT_EQ(o.count(guest.name + " received a candy!"), 10u);
        EXPECT_EQ(o.count("Bought 5 candy!"), c.bought ? 2u : 1u);
        EXPECT_EQ(o.money(), c.bought ? c.left - 5 * price : c.left);
        EXPECT_EQ(counter(o), c.bought ? "x5" : "x0");
        std::filesystem::remove_all(content);
    }
}

TEST(KitchenCandy, CareerLevelWithoutCandyHidesTheDispenser) {
    for (int allowed : {0, 1}) {
        Outcome o = run({"", 5, {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=100",
                                 "--pref", "careerGoalBallance=500", "--pref", "canUseCandy=" + std::to_string(allowed)}});
        EXPECT_EQ(o.object("CandyDispenser")["active"].get<bool>(), allowed == 1);
    }
    EXPECT_TRUE(run({"", 5}).object("CandyDispenser")["active"].get<bool>());
}

TEST(KitchenCandy, DispenserWaitsAQuarterSecondAndNeedsAFreeHand) {
    Script s;
    // A finger takes a cheese and slides onto the candy: the hand is full.
    s.line("10 touch 1 began @Dispenser-Cheese");
    s.line("11 touch 1 moved @CandyIcon");
    s.line("12 touch 1 moved @CandyIcon");
    s.line("13 touch 1 ended w 6 3");
    s.drag(20, "@CandyIcon", kNowhere, 2);  // made at 20
    s.line("30 down @CandyIcon");            // 0.2 s later: refused
    s.line("31 move w 1 -1");
    Outcome early = run({s.text, 33});
    EXPECT_TRUE(early.named("DeliveryCandy").empty());
    Script later;
    later.text = s.text.substr(0, s.text.find("30 down"));
    later.line("34 down @CandyIcon");  // 0.28 s later: made
    later.line("35 move w 1 -1");
    Outcome o = run({later.text, 37});
    EXPECT_EQ(o.named("DeliveryCandy").size(), 1u);
    EXPECT_TRUE(o.statics("CandyController.canDeliverCandy").get<bool>());
}

}  // namespace
}  // namespace kitchen_test
