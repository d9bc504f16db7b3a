// Cooking that can be watched: a ring of dots around a machine fills as the item inside cooks or
// brews, then, for a machine whose items keep (the grill), drains as the keep-warm time runs out,
// turning from `keepColor` to `hurryColor` in its last quarter; the raw item browns on the grill
// (its cooked picture fades in over the raw one). All of it read from the machine's own timers
// (Machine::processDone, keepDone) and flags; nothing here changes the kitchen or writes to the log.
// The ring follows the machine when the kitchen is arranged anew (a phone turned mid-shift).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class MachineLooks : public eng::ComponentOf<MachineLooks> {
public:
    // The machine, found by tag: "grill" or "coffeeMaker".
    std::string machineTag;
    // One dot of the ring (cloned `dots` times), the ring's centre from the machine's position and
    // its radius in world units.
    const eng::Template* dot = nullptr;
    int dots = 12;
    eng::Vec3 centre;
    double radius = 0.8;
    // Dots lit while processing, keeping warm, in the keep time's last quarter, and unlit.
    eng::Color cookColor{0.949, 0.694, 0.204, 1};
    eng::Color keepColor{0.482, 0.753, 0.263, 1};
    eng::Color hurryColor{0.91, 0.365, 0.29, 1};
    eng::Color unlitColor{1, 0.957, 0.878, 0.9};
    // Shows the item's cooked picture over the raw one as it cooks (the grill).
    eng::GameObject* browning = nullptr;

    void start() override;
    void lateUpdate() override;

    static void fields(eng::FieldList<MachineLooks>& f);

private:
    void placeRing();
    void showRing(double lit, const eng::Color& on);
    void showBrowning(double done);
    eng::GameObject* machine_ = nullptr;
    std::vector<eng::GameObject*> ring_;
    // The machine's position the ring was placed around.
    eng::Vec3 placedAt_;
};

}  // namespace game
