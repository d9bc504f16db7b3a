// The career's level table as content: every level reachable on its page and winnable under the
// shift's pay rules, and new products brought in one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tests/game/MenuTestSupport.h"

using namespace menu_test;

namespace {

struct Level {
    int id;
    int page;      // from the button's parent
    double x;      // position on its page
    int prize, goal, time;
    bool candy;
    std::vector<int> products;
};

std::vector<Level> levels() {
    const Json file = Json::parse(testing_support::readFile(game_test::contentDir() + "/screens/LevelSelection-qv.levels.json"));
    std::vector<Level> out;
    for (const Json& page : file["objects"][0]["children"]) {
        const int p = std::stoi(page["name"].get<std::string>().substr(5));
        EXPECT_EQ(page["position"][0].get<double>(), 20.0 * (p - 1)) << page["name"];
        for (const Json& b : page["children"]) {
            for (const Json& c : b["components"]) {
                if (c["type"] != "CareerLevelSetup") continue;
                const Json& f = c["fields"];
                out.push_back({f["levelID"], p, b["position"][0], f["levelPrize"], f["careerGoalBallance"],
                               f["careerAvailableTime"], f["canUseCandy"], f["availableProducts"].get<std::vector<int>>()});
            }
        }
    }
    return out;
}

// Product number -> price, read from the templates the customers order from.
std::map<int, int> prices() {
    std::map<int, int> out;
    for (int n = 1; n <= 8; ++n) {
        const Json t = Json::parse(testing_support::readFile(game_test::contentDir() + "/templates/product-" + std::to_string(n) + ".json"));
        for (const Json& c : t["object"]["components"])
            if (c["type"] == "ProductManager") out[n] = c["fields"]["price"];
    }
    return out;
}

TEST(CareerLevels, TwentyFourLevelsEightToAPageInOrder) {
    const auto all = levels();
    ASSERT_EQ(all.size(), 24u);
    std::set<int> ids;
    for (const Level& l : all) {
        ids.insert(l.id);
        EXPECT_EQ(l.page, (l.id - 1) / 8 + 1) << "level " << l.id;
        // Within the visible width of the map's camera (8.9 units each side, arrows at 7.6).
        EXPECT_LT(std::abs(l.x), 6.5) << "level " << l.id;
    }
    EXPECT_EQ(ids.size(), 24u);
}

// The shift seats a customer at most every 11 seconds from 2 s on; one arriving later than 12 s
// before the end cannot be served in time. A served customer pays its product's price and what
// is left of its patience, counted from when it came in. A good player serves every customer who
// can be served some 8 seconds after it comes in, so with about 20 points of patience left,
// products drawn evenly from the level's list: that must reach the goal, without shop items or
// candy. (How hard each level really is, the play bot measures: LevelCurve in bot_test.cpp.)
TEST(CareerLevels, EveryLevelIsWinnableByAGoodPlayer) {
    const auto price = prices();
    for (const Level& l : levels()) {
        SCOPED_TRACE("level " + std::to_string(l.id));
        const int servable = (l.time - 14) / 11 + 1;
        double mean = 0;
        for (int p : l.products) mean += price.at(p);
        mean /= static_cast<double>(l.products.size());
        const double good = servable * (mean + 20);
        EXPECT_LE(l.goal, good);
        // And no level is a walk-over: a third of that at least.
        EXPECT_GE(l.goal, good / 3);
    }
}

// The career is a path: the first level has one product, each level brings at most one product
// no earlier level had, candy comes after the first levels, and time, prize, goal and the last
// level's menu grow toward the end (a goal never falls from one level to the next).
TEST(CareerLevels, ProductsAndCandyComeInStepByStep) {
    auto all = levels();
    std::sort(all.begin(), all.end(), [](const Level& a, const Level& b) { return a.id < b.id; });
    std::set<int> known;
    for (const Level& l : all) {
        SCOPED_TRACE("level " + std::to_string(l.id));
        int added = 0;
        for (int p : l.products) added += known.insert(p).second;
        EXPECT_LE(added, 1);
        if (l.id <= 4) {
            EXPECT_FALSE(l.candy);
        }
        if (l.id > 1) {
            EXPECT_GE(l.time, all[l.id - 2].time);
            EXPECT_GT(l.prize, all[l.id - 2].prize);
            EXPECT_GE(l.goal, all[l.id - 2].goal);
        }
    }
    EXPECT_EQ(all.front().products.size(), 1u);
    EXPECT_EQ(known.size(), 8u);
    EXPECT_EQ(all.back().products.size(), 8u);
}

}  // namespace
