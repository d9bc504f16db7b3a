// Orders from the first drag to the payment, and the serving plate: stacking, carrying,
// delivering, emptying into the trash bin and returning. Driven by scripted input only.
#include "engine/core/Format.h"
#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {
namespace {

int price(const std::string& product) {
    for (const auto& e : std::filesystem::directory_iterator(contentDir() + "/templates")) {
        if (e.path().filename().string().rfind("product-", 0) != 0) continue;
        Json t = Json::parse(testing_support::readFile(e.path().string()))["object"];
        if (t["name"] != product) continue;
        for (const auto& c : t["components"])
            if (c["type"] == "ProductManager") return c["fields"].value("price", 100);
    }
    ADD_FAILURE() << "no product " << product;
    return 0;
}

std::vector<int> queue(const Outcome& o) {
    return o.statics("MainGameController.deliveryQueueItemsContent").get<std::vector<int>>();
}

bool hasMoneyText(const Outcome& o, const std::string& text) {
    return !o.objects([&](const Json& j) {
                 for (const auto& c : j["components"])
                     if (c["type"] == "TextMeshController") return c["fields"]["myText"] == text;
                 return false;
             }).empty();
}

// The first customer of a quiet shift, as seed 3 brings it.
Customer firstCustomer(const std::string& content = "") {
    auto all = customers(run({"", 200, {}, content}));
    EXPECT_FALSE(all.empty());
    return all.empty() ? Customer{} : all.front();
}

TEST(KitchenOrders, FullOrderIsCheckedInLandingOrderAndPaid) {
    const Customer c = firstCustomer();
    const std::vector<int> ids = productIngredients()[c.product];
    ASSERT_FALSE(ids.empty()) << c.product;
    Kitchen k;
    const long long done = k.serve(c, ids, c.arrived + 5);
    Outcome o = run({k.script.text, done + 20});

    auto delivered = o.lines("Delivery Items ID ");
    ASSERT_EQ(delivered.size(), ids.size());
    for (size_t j = 0; j < ids.size(); ++j)
        EXPECT_EQ(delivered[j].text, "Delivery Items ID " + std::to_string(j) + " = " + std::to_string(ids[j]));
    EXPECT_EQ(o.count("Order is correct."), 1u);
    auto paid = o.lines("FinalMoney: ");
    ASSERT_EQ(paid.size(), 1u);
    // Patience left when paid (the walk in counts), rounded, plus the product's price.
    const int left = eng::roundHalfEven(30 - (paid[0].frame - c.arrived) * 0.02);
    const int money = left + price(c.product);
    EXPECT_EQ(paid[0].text, "FinalMoney: " + std::to_string(money));
    EXPECT_EQ(o.money(), money);
    EXPECT_TRUE(hasMoneyText(o, "$" + std::to_string(money)));
    // The plate is back, empty, and the stacked items are gone.
    EXPECT_TRUE(queue(o).empty());
    EXPECT_TRUE(o.tagged("deliveryQueueItem").empty());
    EXPECT_EQ(o.object("ServingPlate")["position"], startPosition("ServingPlate"));
    EXPECT_EQ(o.object("ServingPlate")["renderer"]["color"][3], 1);
}

TEST(KitchenOrders, SameIngredientsInAnotherOrderSendTheCustomerAwayAngry) {
    const Customer c = firstCustomer();
    std::vector<int> ids = productIngredients()[c.product];
    std::reverse(ids.begin(), ids.end());
    Kitchen k;
    const long long done = k.plateTo(c.name, std::max(k.stack(ids, c.arrived + 5), c.arrived + Kitchen::kSeated));
    Outcome o = run({k.script.text, done + 10});
    EXPECT_EQ(o.count("Order is not correct."), 1u);
    EXPECT_EQ(o.count("FinalMoney: "), 0u);
    EXPECT_EQ(o.money(), 0);
    EXPECT_EQ(o.fields(c.name, "CustomerController")["moodIndex"], 3);
    EXPECT_TRUE(o.fields(c.name, "CustomerController")["isLeaving"].get<bool>());
}

// Scene data without the floating-text template: the bin still takes the money, nothing floats.
TEST(KitchenPlate, TrashBinCostsMoneyEvenWithoutAFloatingText) {
    const std::string content = editedContent("screens/Game-qv.kitchen.json", [](Json& screen) {
        componentFields(screen, "ServingPlate", "PlateController").erase("money3dText");
    });
    const Json bin = startPosition("TrashBin");
    Script s;
    long long f = s.drag(10, "@Dispenser-Cheese", "@ServingPlate");
    f = s.drag(f + 3, "@ServingPlate", w(bin[0].get<double>() + 1, bin[1].get<double>()));
    Outcome o = run({s.text, f + 5, {}, content});
    std::filesystem::remove_all(content);
    EXPECT_EQ(o.money(), -15);
    EXPECT_FALSE(hasMoneyText(o, "- $15"));
    EXPECT_TRUE(queue(o).empty());
}

TEST(KitchenPlate, EmptyPlateStaysWhereItIs) {
    Script s;
    s.line("10 down @ServingPlate");
    s.line("11 move w 3 1");
    s.line("12 move w 4 1");
    Outcome o = run({s.text, 14});
    EXPECT_EQ(o.object("ServingPlate")["position"], startPosition("ServingPlate"));
    EXPECT_EQ(o.count("Back to where we belong"), 0u);
    EXPECT_TRUE(o.statics("PlateController.canDeliverOrder").get<bool>());
}

// The plate carried near the bin opens its door; released nearer than 2 it is emptied at a cost.
TEST(KitchenPlate, TrashBinEmptiesThePlateWithinItsReach) {
    const Json bin = startPosition("TrashBin");
    struct Case {
        double dx;  // horizontal offset; the carried plate is 0.5 nearer the viewer than the bin
        bool emptied;
    };
    for (const Case c : {Case{1.8, true}, Case{2.1, false}}) {
        SCOPED_TRACE(c.dx);
        Script s;
        long long f = s.drag(10, "@Dispenser-Cheese", "@ServingPlate");
        f = s.drag(f + 3, "@Dispenser-Tomato", "@ServingPlate");
        const std::string spot = w(bin[0].get<double>() + c.dx, bin[1].get<double>());
        {
            Script held = s;
            held.line(std::to_string(f + 3) + " down @ServingPlate");
            held.line(std::to_string(f + 4) + " move " + spot);
            Outcome o = run({held.text, f + 7});
            EXPECT_EQ(o.object("TrashBin")["renderer"]["texture"], c.emptied ? "trash-open" : "trash-closed");
            EXPECT_EQ(o.object("ServingPlate")["renderer"]["color"][3], 0.5);
        }
        f = s.drag(f + 3, "@ServingPlate", spot);
        Outcome o = run({s.text, f + 5});
        EXPECT_EQ(o.count("Back to where we belong"), 1u);
        EXPECT_EQ(o.object("ServingPlate")["position"], startPosition("ServingPlate"));
        EXPECT_EQ(o.money(), c.emptied ? -15 : 0);
        EXPECT_EQ(hasMoneyText(o, "- $15"), c.emptied);
        EXPECT_EQ(queue(o), c.emptied ? std::vector<int>() : std::vector<int>({3, 5}));
        EXPECT_EQ(o.tagged("deliveryQueueItem").size(), c.emptied ? 0u : 2u);
        if (!c.emptied) {
            // Returned with its stack: the items moved back with it.
            const Json plate = o.object("ServingPlate")["position"];
            const Json top = o.tagged("deliveryQueueItem")[1]["position"];
            EXPECT_NEAR(top[1].get<double>(), plate[1].get<double>() + 0.35, 1e-9);
        }
    }
}

TEST(KitchenPlate, CoolsDownForAQuarterSecondAfterEachReturn) {
    Script s;
    long long f = s.drag(10, "@Dispenser-Cheese", "@ServingPlate");
    const long long back = s.drag(f + 3, "@ServingPlate", "w 4 1");  // returns at `back`
    // 0.2 s later a drag does nothing; 0.3 s later it carries the plate again.
    s.drag(back + 10, "@ServingPlate", "w 4 1", 4);
    Script later = s;
    Outcome early = run({s.text, back + 17});
    EXPECT_EQ(early.count("Back to where we belong"), 1u);
    later.drag(back + 16, "@ServingPlate", "w 4 1", 4);
    Outcome o = run({later.text, back + 25});
    EXPECT_EQ(o.count("Back to where we belong"), 2u);
    EXPECT_EQ(queue(o), std::vector<int>{3});
}

// A plate that reaches a customer next to the bin comes back empty; an empty plate costs nothing.
TEST(KitchenPlate, DeliveryNextToTheBinChargesNoTrashLoss) {
    // One seat, and the bin moved right under it (only in this copy of the content).
    const std::string content = editedContent("screens/Game-qv.json", [](Json& screen) {
        Json& f = componentFields(screen, "GameController", "MainGameController");
        f["availableSeatForCustomers"] = Json::array({true});
        f["seatPositions"] = Json::array({Json::array({-6, 0.8, 0.2})});
    });
    {
        Json kitchen = Json::parse(testing_support::readFile(content + "/screens/Game-qv.kitchen.json"));
        objectEntry(kitchen, "TrashBin")["position"] = Json::array({-6, -0.6, 0});
        testing_support::writeFile(content + "/screens/Game-qv.kitchen.json", kitchen.dump(1));
    }
    const Customer c = firstCustomer(content);
    const std::vector<int> ids = productIngredients()[c.product];
    Kitchen k;
    const long long stacked = std::max(k.stack(ids, c.arrived + 5), c.arrived + Kitchen::kSeated);
    const long long released = k.plateTo(c.name, stacked) - 15;
    // Just after the return the bin still says the plate was close when it was let go.
    Outcome o = run({k.script.text, released + 3, {}, content});
    EXPECT_TRUE(o.fields("TrashBin", "TrashBinController")["isCloseEnoughToTrashbin"].get<bool>());
    EXPECT_EQ(o.count("Order is correct."), 1u);
    EXPECT_EQ(o.count("Back to where we belong"), 1u);
    EXPECT_FALSE(hasMoneyText(o, "- $15"));
    const int paid = o.count("FinalMoney: ") ? std::stoi(o.lines("FinalMoney: ")[0].text.substr(12)) : 0;
    EXPECT_EQ(o.money(), paid);
    std::filesystem::remove_all(content);
}

// Two customers waiting on the same spot are both close to whatever is let go there; the one the
// tag search finds last, the one that came later, gets it and the other gets nothing.
TEST(KitchenOrders, OfTwoCloseCustomersTheOneFoundLastIsServed) {
    const std::string content = editedContent("screens/Game-qv.json", [](Json& screen) {
        Json& f = componentFields(screen, "GameController", "MainGameController");
        f["availableSeatForCustomers"] = Json::array({true, true});
        f["seatPositions"] = Json::array({Json::array({-2, 0.8, 0.2}), Json::array({-2, 0.8, 0.2})});
    });
    const auto both = customers(run({"", 800, {}, content}));
    ASSERT_GE(both.size(), 2u);
    const Customer &first = both[0], &later = both[1];
    const long long seated = later.arrived + Kitchen::kSeated;
    struct Case {
        const char* what;
        std::function<long long(Script&)> gesture;  // returns the release frame
        std::function<void(const Outcome&)> check;
    };
    const Case cases[] = {
        {"plate",
         [&](Script& s) {
             s.drag(10, "@Dispenser-Cheese", "@ServingPlate");  // a lone cheese is nobody's order
             return s.drag(seated, "@ServingPlate", "@" + later.name);
         },
         [&](const Outcome& o) {
             EXPECT_EQ(o.count("Order is not correct."), 1u);
             EXPECT_TRUE(o.fields(later.name, "CustomerController")["isLeaving"].get<bool>());
             EXPECT_FALSE(o.fields(first.name, "CustomerController")["isLeaving"].get<bool>());
         }},
        {"candy",
         [&](Script& s) { return s.drag(seated, "@CandyIcon", "@" + later.name); },
         [&](const Outcome& o) {
             EXPECT_EQ(o.count(later.name + " received a candy!"), 1u);
             EXPECT_EQ(o.count(first.name + " received a candy!"), 0u);
             EXPECT_EQ(o.statics("CandyController.availableCandy"), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s;
        const long long released = c.gesture(s);
        c.check(run({s.text, released + 3, {}, content}));
    }
    std::filesystem::remove_all(content);
}

// Two minutes of freeplay: every customer that can still be served in time gets its order.
TEST(KitchenShift, TwoMinutesOfFreeplayServeSeveralCustomersInFull) {
    const long long frames = 6000;
    const Kitchen k = planServedShift(frames);
    Outcome o = run({k.script.text, frames});
    auto paid = o.lines("FinalMoney: ");
    EXPECT_GE(paid.size(), 5u);
    EXPECT_EQ(o.count("Order is correct."), paid.size());
    EXPECT_EQ(o.count("Order is not correct."), 0u);
    int sum = 0;
    for (const auto& l : paid) sum += std::stoi(l.text.substr(std::string("FinalMoney: ").size()));
    EXPECT_EQ(o.money(), sum);
    EXPECT_GT(sum, 0);
}

}  // namespace
}  // namespace kitchen_test
