// The upgrade shop through scripted input: buying with enough coins, refusing with too few, a
// free item, an item charged once, and a bought item at work in the next shift.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/MenuTestSupport.h"
#include "tests/game/kitchen_scenario.h"

using namespace menu_test;

namespace {

Start shop() { return Start().on("Shop-qv"); }

// A tap on an item: bought when the coins reach its price, the screen built again 1 s later with
// the new balance and the item green and out of reach of taps; otherwise nothing at all.
TEST(Shop, BuysAnItemWhenTheCoinsReachItsPrice) {
    const std::string freeItem = editedContent("screens/Shop-qv.json", [](Json& screen) {
        componentFields(screen, "shopItem-1", "ShopItemProperties")["itemPrice"] = 0;
    });
    struct Case {
        const char* what;
        int coins;  // -1 = none stored
        const char* item;
        bool bought;
        int left;
        std::string content;
    } cases[] = {
        {"exactly the price", 900, "shopItem-2", true, 0, ""},
        {"one coin short", 899, "shopItem-2", false, 899, ""},
        {"more than enough", 5000, "shopItem-3", true, 3000, ""},
        {"empty store, item for 300", -1, "shopItem-1", false, 0, ""},
        {"empty store, free item", -1, "shopItem-1", true, 0, freeItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start s = shop().input(tap(10, c.item) + tap(100, c.item)).from(c.content);
        if (c.coins >= 0) s.pref("PlayerMoney", c.coins);
        Menu m(s);
        const std::string key = std::string("shopItem-") + c.item[9];
        const eng::Vec3 rest = m.object(c.item).localScale();
        m.step(14);
        EXPECT_EQ(m.playing("Shop"), c.bought);
        EXPECT_EQ(m.object(c.item).localScale().x > rest.x, c.bought);
        EXPECT_EQ(m.prefs().getInt("PlayerMoney"), c.left);
        EXPECT_EQ(m.prefs().hasKey(key), c.bought);
        if (!c.bought) {
            EXPECT_EQ(m.stepUntilReload(150), -1);
            EXPECT_EQ(m.object(c.item).renderer()->material.color, (eng::Color{1, 1, 1, 1}));
            continue;
        }
        EXPECT_EQ(m.prefs().getInt(key), 1);
        EXPECT_EQ(m.stepUntilReload(), 11 + 65);
        EXPECT_EQ(m.text("CoinsText"), "Coins: " + std::to_string(c.left));
        EXPECT_EQ(m.object(c.item).renderer()->material.color, (eng::Color{0, 1, 0, 1}));
        EXPECT_FALSE(m.object(c.item).collider()->enabled);
        // The tap at frame 100 meets nothing: no sound, no change.
        m.step(40);
        EXPECT_FALSE(m.playing("Shop"));
        EXPECT_EQ(m.prefs().getInt("PlayerMoney"), c.left);
        EXPECT_EQ(m.object(c.item).localScale().x, rest.x);
    }
    std::filesystem::remove_all(freeItem);
}

// Between the end of the press and the reload the bought item can still be tapped: it is not
// charged again (it was, before: 600 for one item), while another item and Back still work.
TEST(Shop, AnItemIsChargedOnce) {
    Menu m(shop().pref("PlayerMoney", 5000).input(tap(10, "shopItem-1") + tap(40, "shopItem-1") + tap(45, "shopItem-2") +
                                                  tap(50, "BackButton")));
    m.step(60);
    EXPECT_EQ(m.prefs().getInt("PlayerMoney"), 5000 - 300 - 900);
    EXPECT_EQ(m.prefs().getInt("shopItem-1"), 1);
    EXPECT_EQ(m.prefs().getInt("shopItem-2"), 1);
    // The first reload comes first; Back's menu would have come at 51 + 65.
    EXPECT_EQ(m.stepUntilReload(), 11 + 65);
    EXPECT_EQ(m.text("CoinsText"), "Coins: 3800");
}

// A shop object named as an item but without its item record is passed over.
TEST(Shop, AnItemObjectWithoutItsRecordIsSkipped) {
    const std::string content = editedContent("screens/Shop-qv.json", [](Json& screen) {
        Json& item = objectEntry(screen, "shopItem-3");
        item.erase("components");
        for (Json& o : screen["objects"])
            if (o["name"] == "Shop") o["components"][0]["fields"]["totalItemsForSale"] = Json::array({"shopItem-1", "shopItem-2"});
    });
    Menu m(shop().from(content).pref("PlayerMoney", 5000).input(tap(10, "shopItem-3") + tap(30, "shopItem-1")));
    m.step(20);
    EXPECT_EQ(m.prefs().getInt("PlayerMoney"), 5000);
    EXPECT_EQ(m.stepUntilReload(), 31 + 65);
    EXPECT_EQ(m.prefs().getInt("PlayerMoney"), 4700);
    std::filesystem::remove_all(content);
}

// Bought in the shop, item 3 shows in the next shift and the customer served there pays 8 more
// than in the same shift without it.
TEST(Shop, ABoughtItemShowsInTheNextShiftAndRaisesThePay) {
    using namespace kitchen_test;
    const std::string dir = testing_support::makeTempDir("shop-store");
    const std::string store = dir + "/prefs.txt";
    {
        Menu m(shop().store(store).pref("PlayerMoney", 2000).input(tap(10, "shopItem-3")));
        m.step(20);
    }
    // Serve the first customer of the seed's freeplay shift through the kitchen.
    const auto first = customers(run({"", 700}));
    ASSERT_FALSE(first.empty());
    Kitchen k;
    k.serve(first[0], productIngredients().at(first[0].product), first[0].arrived + 2);
    const Outcome plain = run({k.script.text, 1400});
    const Outcome withItem = run({k.script.text, 1400, {"--prefs", store}});
    ASSERT_EQ(plain.count("FinalMoney: "), 1u);
    ASSERT_EQ(withItem.count("FinalMoney: "), 1u);
    auto paid = [](const Outcome& o) { return std::stoi(o.lines("FinalMoney: ")[0].text.substr(12)); };
    EXPECT_EQ(paid(withItem), paid(plain) + 8);
    EXPECT_EQ(withItem.object("ExtraItem-NeonSign")["active"], true);
    EXPECT_EQ(plain.object("ExtraItem-NeonSign")["active"], false);
    EXPECT_EQ(withItem.prefs("shopItem-3"), 1);
    EXPECT_EQ(withItem.prefs("PlayerMoney"), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
