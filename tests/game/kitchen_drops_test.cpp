// Ingredient items dropped by scripted input: the plate's stack, and how near a plate, a grill,
// a coffee maker or a bin a release must be to land.
#include "tests/game/IngredientsTestSupport.h"

namespace kitchen_test {
namespace {

TEST(KitchenIngredients, PlateStacksSixInLandingOrderThenOnlyRawDispensersWork) {
    Script s;
    long long f = 10;
    for (const char* d : {"BunBottom", "Cheese", "Lettuce", "Tomato", "BunTop"})
        f = s.drag(f, std::string("@Dispenser-") + d, "@ServingPlate") + 3;
    f = s.drag(f + 40, "@Dispenser-BunBottom", "@ServingPlate") + 3;  // its own cool-down is over
    f = s.drag(f, "@Dispenser-Cheese", "@ServingPlate") + 3;         // seventh: the plate is full
    s.drag(f, "@Dispenser-Patty", "@Grill");                         // raw items still come
    Outcome o = run({s.text, f + 30});

    EXPECT_EQ(queue(o), (std::vector<int>{1, 3, 4, 5, 7, 1}));
    EXPECT_TRUE(o.statics("MainGameController.deliveryQueueIsFull").get<bool>());
    const Json plate = o.object("ServingPlate")["position"];
    std::vector<Json> onPlate = o.tagged("deliveryQueueItem");
    ASSERT_EQ(onPlate.size(), 6u);
    for (size_t n = 0; n < onPlate.size(); ++n) {
        const Json& p = onPlate[n]["position"];
        EXPECT_NEAR(p[0].get<double>(), plate[0].get<double>(), 1e-9) << n;
        EXPECT_NEAR(p[1].get<double>(), plate[1].get<double>() + 0.35 * n, 1e-9) << n;
        EXPECT_NEAR(p[2].get<double>(), plate[2].get<double>() - (0.2 * n + 0.1), 1e-9) << n;
        EXPECT_EQ(onPlate[n]["parent"], o.object("ServingPlate")["id"]);
        EXPECT_FALSE(onPlate[n]["collider"]["enabled"].get<bool>());
    }
    auto raw = o.named("Patty-RAW");
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0]["tag"], "rawIngredient");
    EXPECT_FALSE(grillFlags(o)["isEmpty"].get<bool>());
}

// Drops at a horizontal offset from the target; carried things travel at depth -0.5, the kitchen
// lies at 0, so the 3D distance is sqrt(dx^2 + 0.25): 0.8 is inside the reach of 1, 0.9 is not.
TEST(KitchenIngredients, DropReach) {
    struct Case {
        const char* what;
        double dx;
        bool lands;
    };
    const Json plate = startPosition("ServingPlate");
    const Json grill = startPosition("Grill");
    for (const Case c : {Case{"ready", 0.8, true}, Case{"ready", 0.9, false}, Case{"raw", 0.8, true},
                         Case{"raw", 0.9, false}, Case{"cooked", 0.8, true}, Case{"cooked", 0.9, false}}) {
        SCOPED_TRACE(std::string(c.what) + " dx " + std::to_string(c.dx));
        Script s;
        const std::string what = c.what;
        if (what == "ready") {
            s.drag(10, "@Dispenser-Cheese", w(plate[0].get<double>() + c.dx, plate[1].get<double>()));
        } else if (what == "raw") {
            s.drag(10, "@Dispenser-Patty", w(grill[0].get<double>() + c.dx, grill[1].get<double>()));
        } else {
            long long dropped = s.drag(10, "@Dispenser-Patty", "@Grill");
            s.drag(dropped + 170, "@Patty", w(plate[0].get<double>() + c.dx, plate[1].get<double>()));
        }
        Outcome o = run({s.text, 260});
        if (what == "ready") {
            EXPECT_EQ(queue(o).size(), c.lands ? 1u : 0u);
            EXPECT_EQ(items(o).size(), c.lands ? 1u : 0u);
        } else if (what == "raw") {
            EXPECT_EQ(items(o).size(), c.lands ? 1u : 0u);
            EXPECT_EQ(grillFlags(o)["isEmpty"].get<bool>(), !c.lands);
        } else {
            // A cooked item dropped out of reach goes back onto the grill.
            EXPECT_EQ(queue(o), c.lands ? std::vector<int>{2} : std::vector<int>{});
            EXPECT_EQ(o.count("Landed on Plate in: "), c.lands ? 1u : 0u);
            const Json p = o.object("Patty")["position"];
            if (!c.lands) {
                EXPECT_NEAR(p[0].get<double>(), grill[0].get<double>(), 1e-9);
                EXPECT_NEAR(p[1].get<double>(), grill[1].get<double>() + 0.75, 1e-9);
                EXPECT_NEAR(p[2].get<double>(), grill[2].get<double>() - 0.1, 1e-9);
            }
            EXPECT_EQ(grillFlags(o)["isEmpty"].get<bool>(), c.lands);
        }
    }
}

// Releases right at the edge of a reach. The target is pushed back in depth (a copy of the
// content) and the release made straight in front of it, so the 3D distance is exactly the depth
// difference: 1 from a carried thing at -0.5 to a target at 0.5, 2 to a bin at 1.5. A first drop
// and a raw drop need strictly less than 1, a carry from the grill at most 1, the plate over the
// bin strictly less than 2.
TEST(KitchenIngredients, ReleasesExactlyAtTheEdgeOfAReach) {
    struct Case {
        const char* what;
        const char* moved;  // the object pushed back
        double z;
        std::function<long long(Script&)> gesture;  // returns the frame to stop at
        std::function<void(const Outcome&)> check;
    };
    const Case cases[] = {
        {"ready item held over the plate", "ServingPlate", 0.5,
         [](Script& s) {
             s.line("10 down @Dispenser-Cheese");
             s.line("11 move @ServingPlate");
             s.line("12 move @ServingPlate");
             return 14LL;
         },
         [](const Outcome& o) {
             EXPECT_NEAR(o.fields("Cheese", "ProductMover")["myDistance"].get<double>(), 1.0, 1e-12);
             EXPECT_EQ(o.object("ServingPlate")["renderer"]["color"], Json::array({1, 1, 1, 1}));
         }},
        {"ready item let go over the plate", "ServingPlate", 0.5,
         [](Script& s) { return s.drag(10, "@Dispenser-Cheese", "@ServingPlate") + 3; },
         [](const Outcome& o) {
             EXPECT_TRUE(queue(o).empty());
             EXPECT_TRUE(items(o).empty());
         }},
        {"raw item let go over the grill", "Grill", 0.5,
         [](Script& s) { return s.drag(10, "@Dispenser-Patty", "@Grill") + 3; },
         [](const Outcome& o) {
             EXPECT_TRUE(items(o).empty());
             EXPECT_TRUE(grillFlags(o)["isEmpty"].get<bool>());
         }},
        {"raw cup let go over the coffee maker", "CoffeeMaker", 0.5,
         [](Script& s) { return s.drag(10, "@Dispenser-Coffee", "@CoffeeMaker") + 3; },
         [](const Outcome& o) {
             EXPECT_TRUE(o.named("Coffee-RAW").empty());
             EXPECT_TRUE(o.fields("CoffeeMaker", "CoffeeMakerController")["isEmpty"].get<bool>());
         }},
        {"cooked item carried over the plate", "ServingPlate", 0.5,
         [](Script& s) {
             const long long dropped = s.drag(10, "@Dispenser-Patty", "@Grill");
             return s.drag(dropped + 170, "@Patty", "@ServingPlate") + 3;
         },
         [](const Outcome& o) {
             EXPECT_EQ(queue(o), std::vector<int>{2});
             EXPECT_EQ(o.count("Landed on Plate in: "), 1u);
             EXPECT_TRUE(grillFlags(o)["isEmpty"].get<bool>());
         }},
        {"burnt item carried over the bin", "TrashBin", 0.5,
         [](Script& s) {
             const long long dropped = s.drag(10, "@Dispenser-Patty", "@Grill");
             return s.drag(dropped + 420, "@Patty", "@TrashBin") + 3;
         },
         [](const Outcome& o) {
             EXPECT_TRUE(o.named("Patty").empty());
             EXPECT_EQ(o.money(), -15);
             EXPECT_TRUE(grillFlags(o)["isEmpty"].get<bool>());
         }},
        {"plate let go over the bin", "TrashBin", 1.5,
         [](Script& s) {
             const long long stacked = s.drag(10, "@Dispenser-Cheese", "@ServingPlate");
             return s.drag(stacked + 3, "@ServingPlate", "@TrashBin") + 3;
         },
         [](const Outcome& o) {
             EXPECT_NEAR(o.fields("TrashBin", "TrashBinController")["myDistance"].get<double>(), 2.0, 1e-12);
             EXPECT_FALSE(o.fields("TrashBin", "TrashBinController")["isCloseEnoughToTrashbin"].get<bool>());
             EXPECT_EQ(o.object("TrashBin")["renderer"]["texture"], "trash-closed");
             EXPECT_EQ(queue(o), std::vector<int>{3});
             EXPECT_EQ(o.money(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string content = editedContent("screens/Game-qv.kitchen.json", [&](Json& kitchen) {
            objectEntry(kitchen, c.moved)["position"][2] = c.z;
        });
        Script s;
        const long long end = c.gesture(s);
        c.check(run({s.text, end, {}, content}));
        std::filesystem::remove_all(content);
    }
}

}  // namespace
}  // namespace kitchen_test
