// The coin packs through scripted input: the texts on the packs, the fixed grants, two taps before
// the reload, and a balance near the top of the range.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace menu_test;

namespace {

Start packs() { return Start().on("BuyCoinPack-qv"); }

TEST(CoinPacks, ShowTheirCoinsAndPrices) {
    // Shown texts are the pack's own; what a tap grants is fixed by its name (below).
    const std::string edited = editedContent("screens/BuyCoinPack-qv.json", [](Json& screen) {
        componentFields(screen, "coinPack-1", "CoinpackProperties")["itemValue"] = 300;
        componentFields(screen, "coinPack-2", "CoinpackProperties")["itemPrice"] = 1.5;
        componentFields(screen, "coinPack-3", "CoinpackProperties")["itemPrice"] = 3;
    });
    struct Case {
        std::string content;
        const char* coins[3];
        const char* prices[3];
    } cases[] = {
        {"", {"250 Coins", "600 Coins", "1500 Coins"}, {"Buy for $0.99", "Buy for $1.99", "Buy for $3.99"}},
        {edited, {"300 Coins", "600 Coins", "1500 Coins"}, {"Buy for $0.99", "Buy for $1.5", "Buy for $3"}},
    };
    for (const Case& c : cases) {
        Menu m(packs().from(c.content));
        m.step();
        EXPECT_EQ(m.text("CoinsText"), "Coins: 0");
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(m.text("coinPack-" + std::to_string(n) + "-Coins"), c.coins[n - 1]);
            EXPECT_EQ(m.text("coinPack-" + std::to_string(n) + "-Price"), c.prices[n - 1]);
        }
    }
    // The pack showing 300 still adds 250.
    Menu m(packs().from(edited).input(tap(10, "coinPack-1")));
    m.step(12);
    EXPECT_EQ(m.prefs().getInt("PlayerMoney"), 250);
    std::filesystem::remove_all(edited);
}

TEST(CoinPacks, EachPackAddsItsCoinsAndTheScreenShowsThem) {
    struct Case {
        const char* pack;
        int coins;  // -1 = none stored
        int after;
    } cases[] = {
        {"coinPack-1", -1, 250}, {"coinPack-2", -1, 600}, {"coinPack-3", -1, 1500}, {"coinPack-2", 40, 640},
        // Near the top the balance stops at the largest count instead of wrapping negative.
        {"coinPack-3", INT_MAX - 100, INT_MAX},
        {"coinPack-1", INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + " on " + std::to_string(c.coins));
        Start s = packs().input(tap(10, c.pack));
        if (c.coins >= 0) s.pref("PlayerMoney", c.coins);
        Menu m(s);
        m.step(12);
        EXPECT_TRUE(m.logged(c.pack));
        EXPECT_TRUE(m.playing("CoinPacks"));
        EXPECT_EQ(m.prefs().getInt("PlayerMoney"), c.after);
        // Released in frame 11; 1.5 s (96 frames) later the screen is built again.
        EXPECT_EQ(m.stepUntilReload(), 11 + 96 + 1);
        EXPECT_EQ(m.text("CoinsText"), "Coins: " + std::to_string(c.after));
    }
}

// A second tap once the first press is over adds again before the reload; one during the press
// is not taken.
TEST(CoinPacks, TwoQuickTaps) {
    struct Case {
        long long second;
        int after;
    } cases[] = {{40, 3000}, {13, 1500}};
    for (const Case& c : cases) {
        Menu m(packs().input(tap(10, "coinPack-3") + tap(c.second, "coinPack-3")));
        m.step(60);
        EXPECT_EQ(m.prefs().getInt("PlayerMoney"), c.after);
        EXPECT_EQ(m.stepUntilReload(), 11 + 96 + 1);
        EXPECT_EQ(m.text("CoinsText"), "Coins: " + std::to_string(c.after));
    }
}

// A coin pack bought into a store full of other keys used to leave "PlayerMoney" unsaved.
TEST(CoinPacks, APackIntoAFullStoreIsSaved) {
    const std::string dir = testing_support::makeTempDir("tav-packs"), file = dir + "/prefs.txt";
    {
        eng::PrefStore full = eng::PrefStore::open(file, nullptr);
        for (int i = 0; i < 4096; ++i) full.setInt("k" + std::to_string(i), i);
        ASSERT_TRUE(full.commit().ok);
    }
    {
        Menu m(packs().store(file).input(tap(10, "coinPack-2")));
        m.step(14);
        EXPECT_EQ(m.prefs().getInt("PlayerMoney"), 600);
        EXPECT_FALSE(m.prefs().dirty());
    }
    Menu again(packs().store(file));
    again.step();
    EXPECT_EQ(again.text("CoinsText"), "Coins: 600");
    std::filesystem::remove_all(dir);
}

}  // namespace
