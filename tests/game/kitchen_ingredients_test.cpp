// Ingredient dispensers, ingredient items, the grill and the trash bin, driven by scripted input.
#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {
namespace {

std::vector<int> queue(const Outcome& o) {
    return o.statics("MainGameController.deliveryQueueItemsContent").get<std::vector<int>>();
}

// The ingredient items lying around (not dispensers, not the customers' icons).
std::vector<Json> items(const Outcome& o) {
    return o.objects([](const Json& j) {
        for (const auto& c : j["components"])
            if (c["type"] == "ProductMover") return j["tag"] != "ingIcon";
        return false;
    });
}

Json grillFlags(const Outcome& o) { return o.fields("Grill", "GrillController"); }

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

// A cooked item carried to the plate never burns there: its keep-warm clock still runs out (and
// logs while it does), but then it stays as it is.
TEST(KitchenIngredients, CookedItemOnThePlateNeverBurns) {
    Script s;
    const long long dropped = s.drag(10, "@Dispenser-Patty", "@Grill");
    const long long landed = s.drag(dropped + 170, "@Patty", "@ServingPlate");
    Outcome o = run({s.text, dropped + 600});

    ASSERT_EQ(o.count("Landed on Plate in: "), 1u);
    auto warm = o.lines("Time to OverBurn: ");
    ASSERT_FALSE(warm.empty());
    const long long cooked = warm.front().frame;
    // 250 counted frames, and the ones in which the patty was carried stood still.
    EXPECT_NEAR(warm.back().frame - cooked, 249 + (landed - (dropped + 170)), 1);
    EXPECT_GT(warm.back().frame, landed + 100);
    const Json patty = o.object("Patty");
    EXPECT_EQ(patty["tag"], "deliveryQueueItem");
    EXPECT_EQ(patty["renderer"]["material"], "ing-2-cooked");
    EXPECT_EQ(patty["parent"], o.object("ServingPlate")["id"]);
    EXPECT_FALSE(o.fields("Patty", "ProductMover")["isOverburned"].get<bool>());
    const Json g = grillFlags(o);
    EXPECT_TRUE(g["isEmpty"].get<bool>());
    EXPECT_FALSE(g["isOverburned"].get<bool>());
    EXPECT_EQ(o.object("GrillLight")["renderer"]["material"], "kitchen-light-idle");
    EXPECT_EQ(queue(o), std::vector<int>{2});
}

// Cooking takes 3 s (150 frames), then 5 s of keep-warm that stand still while anything is held.
TEST(KitchenIngredients, CookingTimelineCountsKeepWarmOnlyWithEmptyHands) {
    Script s;
    const long long dropped = s.drag(10, "@Dispenser-Patty", "@Grill");
    // Hold a cheese for a while during keep-warm, and let it go away from the plate.
    const long long pressed = dropped + 200;
    const long long released = s.drag(pressed, "@Dispenser-Cheese", "w 6 3", 49);
    Outcome o = run({s.text, dropped + 150 + 250 + 50 + 20});

    auto warm = o.lines("Time to OverBurn: ");
    ASSERT_FALSE(warm.empty());
    const long long cooked = warm.front().frame;
    EXPECT_NEAR(cooked - dropped, 150, 1);
    // The clock stood still on every frame the cheese was held: the same value each time.
    std::vector<std::string> held;
    for (const auto& l : warm)
        if (l.frame >= pressed && l.frame < released) held.push_back(l.text);
    ASSERT_EQ(held.size(), size_t(released - pressed));
    for (const auto& t : held) EXPECT_EQ(t, held.front());
    EXPECT_NE(held.front(), o.lines("Time to OverBurn: ").back().text);
    // 250 counted frames plus the held ones.
    EXPECT_NEAR(warm.back().frame - cooked, 249 + (released - pressed), 1);

    const Json patty = o.object("Patty");
    EXPECT_EQ(patty["tag"], "overburnedIngredient");
    EXPECT_EQ(patty["renderer"]["material"], "ing-2-burnt");
    const Json g = grillFlags(o);
    EXPECT_TRUE(g["isOverburned"].get<bool>());
    EXPECT_FALSE(g["isWarm"].get<bool>());
    EXPECT_TRUE(g["isOn"].get<bool>());
    EXPECT_FALSE(g["isEmpty"].get<bool>());
    EXPECT_EQ(o.object("GrillLight")["renderer"]["material"], "kitchen-light-burnt");
}

TEST(KitchenIngredients, GrillStagesShowOnItemAndLight) {
    Script s;
    const long long dropped = s.drag(10, "@Dispenser-Bacon", "@Grill");
    struct Stage {
        long long frame;
        const char* name;
        const char* tag;
        const char* material;
        const char* light;
    };
    for (const Stage st : {Stage{dropped + 140, "Bacon-RAW", "rawIngredient", "ing-6", "kitchen-light-idle"},
                           Stage{dropped + 160, "Bacon", "ingredient", "ing-6-cooked", "kitchen-light-warm"}}) {
        Outcome o = run({s.text, st.frame});
        const Json item = o.object(st.name);
        EXPECT_EQ(item["tag"], st.tag);
        EXPECT_EQ(item["renderer"]["material"], st.material);
        EXPECT_EQ(o.object("GrillLight")["renderer"]["material"], st.light);
        EXPECT_TRUE(grillFlags(o)["isOn"].get<bool>());
    }
}

// Holding anything in the step that finds the keep-warm clock run out saves the item for good.
TEST(KitchenIngredients, HeldHandAtTheLastKeepWarmStepKeepsItemCooked) {
    Script s;
    const long long dropped = s.drag(10, "@Dispenser-Patty", "@Grill");
    Outcome first = run({s.text, dropped + 420});
    ASSERT_EQ(first.object("Patty")["tag"], "overburnedIngredient");
    const long long last = first.lines("Time to OverBurn: ").back().frame;

    s.drag(last + 1, "@Dispenser-Cheese", "w 6 3", 5);
    Outcome o = run({s.text, last + 200});
    EXPECT_EQ(o.object("Patty")["tag"], "ingredient");
    EXPECT_EQ(o.lines("Time to OverBurn: ").back().frame, last);
    EXPECT_TRUE(grillFlags(o)["isWarm"].get<bool>());
    EXPECT_FALSE(grillFlags(o)["isOverburned"].get<bool>());
}

TEST(KitchenIngredients, BurntItemGoesBackUnlessDroppedInTheTrash) {
    Script s;
    const long long dropped = s.drag(10, "@Dispenser-Patty", "@Grill");
    const long long burnt = dropped + 420;
    const long long away = s.drag(burnt, "@Patty", "w 4 1");
    {
        // Still carried over the bin at the end: the door is open.
        Script held = s;
        held.line(std::to_string(away + 5) + " down @Patty");
        held.line(std::to_string(away + 6) + " move @TrashBin");
        Outcome o = run({held.text, away + 10});
        EXPECT_EQ(o.object("TrashBin")["renderer"]["texture"], "trash-open");
    }
    Outcome back = run({s.text, away + 5});
    const Json grill = back.object("Grill")["position"];
    const Json patty = back.object("Patty");
    EXPECT_EQ(patty["tag"], "overburnedIngredient");
    EXPECT_NEAR(patty["position"][1].get<double>(), grill[1].get<double>() + 0.75, 1e-9);
    EXPECT_EQ(back.money(), 0);

    const long long thrown = s.drag(away + 5, "@Patty", "@TrashBin");
    Outcome o = run({s.text, thrown + 5});
    EXPECT_TRUE(o.named("Patty").empty());
    EXPECT_EQ(o.money(), -15);
    const Json g = grillFlags(o);
    EXPECT_TRUE(g["isEmpty"].get<bool>());
    EXPECT_FALSE(g["isOverburned"].get<bool>());
    EXPECT_FALSE(g["isOn"].get<bool>());
    auto texts = o.objects([](const Json& j) {
        for (const auto& c : j["components"])
            if (c["type"] == "TextMeshController") return c["fields"]["myText"] == "- $15";
        return false;
    });
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(o.object("TrashBin")["renderer"]["texture"], "trash-closed");
}

TEST(KitchenIngredients, BusyGrillDestroysASecondRawItem) {
    Script s;
    const long long first = s.drag(10, "@Dispenser-Patty", "@Grill");
    s.drag(first + 20, "@Dispenser-Bacon", "@Grill");
    Outcome o = run({s.text, first + 60});
    EXPECT_TRUE(o.named("Bacon-RAW").empty());
    EXPECT_EQ(o.named("Patty-RAW").size(), 1u);
    EXPECT_EQ(items(o).size(), 1u);
    EXPECT_FALSE(grillFlags(o)["isEmpty"].get<bool>());
    EXPECT_EQ(o.object("Grill")["renderer"]["color"], Json::array({1, 1, 1, 1}));
}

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
