// The grill driven by scripted input: cooking, keep-warm, burning, the light, and what a burnt
// or a second item comes to.
#include "tests/game/IngredientsTestSupport.h"

namespace kitchen_test {
namespace {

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

}  // namespace
}  // namespace kitchen_test
