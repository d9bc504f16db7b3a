// What the ingredient tests read in a scripted kitchen's outcome: the plate's queue, the
// ingredient items lying around and the grill's flags.
#pragma once

#include <vector>

#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {

// The product ids stacked on the plate, in landing order.
inline std::vector<int> queue(const Outcome& o) {
    return o.statics("MainGameController.deliveryQueueItemsContent").get<std::vector<int>>();
}

// The ingredient items lying around (not dispensers, not the customers' icons).
inline std::vector<Json> items(const Outcome& o) {
    return o.objects([](const Json& j) {
        for (const auto& c : j["components"])
            if (c["type"] == "ProductMover") return j["tag"] != "ingIcon";
        return false;
    });
}

inline Json grillFlags(const Outcome& o) { return o.fields("Grill", "GrillController"); }

}  // namespace kitchen_test
