// The kitchen's layout: every tap target is big enough for a thumb on a phone held sideways, no
// two overlap, all lie on screen below the customers, and the plate rests out of the bin's reach.
#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {
namespace {

struct Rect {
    std::string name;
    double x0, y0, x1, y1;
};

Json vec(const Json& o, const char* key, Json dflt) { return o.contains(key) ? o[key] : dflt; }

void collect(const Json& list, double px, double py, std::vector<Rect>& out) {
    for (const auto& o : list) {
        const Json p = vec(o, "position", Json::array({0, 0, 0}));
        const Json sc = vec(o, "scale", Json::array({1, 1, 1}));
        const double x = px + p[0].get<double>(), y = py + p[1].get<double>();
        if (o.contains("collider")) {
            const Json size = vec(o["collider"], "size", Json::array({1, 1, 1}));
            const double w = size[0].get<double>() * sc[0].get<double>() / 2;
            const double h = size[1].get<double>() * sc[1].get<double>() / 2;
            out.push_back({o["name"].get<std::string>(), x - w, y - h, x + w, y + h});
        }
        if (o.contains("children")) collect(o["children"], x, y, out);
    }
}

TEST(KitchenLayout, TargetsAreThumbSizedApartAndOnScreen) {
    const Json screen = Json::parse(testing_support::readFile(contentDir() + "/screens/Game-qv.kitchen.json"));
    std::vector<Rect> targets;
    collect(screen["objects"], 0, 0, targets);
    ASSERT_GE(targets.size(), 12u);
    // The camera shows y -5..5 and, at 16:9, x -8.89..8.89; customers stand above y -0.5.
    for (const Rect& r : targets) {
        SCOPED_TRACE(r.name);
        EXPECT_GE(r.x1 - r.x0, 1.2 - 1e-9);
        EXPECT_GE(r.y1 - r.y0, 1.2 - 1e-9);
        EXPECT_GE(r.x0, -8.89);
        EXPECT_LE(r.x1, 8.89);
        EXPECT_GE(r.y0, -5.0);
        EXPECT_LE(r.y1, -0.5);
    }
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const Rect &a = targets[i], &b = targets[j];
            EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0) << a.name << " / " << b.name;
        }
}

TEST(KitchenLayout, DropTargetsLieApart) {
    // The bin empties a plate released nearer than 2; items land within 1 of plate, grill, machine.
    EXPECT_GE(dist(startPosition("ServingPlate"), startPosition("TrashBin")), 2.5);
    for (const char* a : {"ServingPlate", "Grill", "CoffeeMaker", "TrashBin"})
        for (const char* b : {"ServingPlate", "Grill", "CoffeeMaker", "TrashBin"})
            if (std::string(a) < b) {
                EXPECT_GE(dist(startPosition(a), startPosition(b)), 2.0) << a << " / " << b;
            }
}

}  // namespace
}  // namespace kitchen_test
