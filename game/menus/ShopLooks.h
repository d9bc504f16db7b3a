// How the upgrade shop answers, beside its own buying: an item the player cannot afford is greyed
// with its price in tomato red, a bought one keeps its green tint (lettuce green) with a tick badge
// and "Owned" in place of its price. A tap on an unaffordable item is answered with the coins
// still missing ("600 more coins"), a tap on a bought one with "Owned".
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class ShopLooks : public eng::ComponentOf<ShopLooks> {
public:
    // Cloned onto every bought item, and over every item the coins do not reach.
    const eng::Template* tick = nullptr;
    const eng::Template* veil = nullptr;
    // Tints: a bought item, and the price text of an unaffordable item.
    eng::Color ownedTint{0.482, 0.753, 0.263, 1};
    eng::Color shortPrice{0.91, 0.365, 0.29, 1};
    // The refusal note of the screen.
    eng::GameObject* refusal = nullptr;

    void start() override;
    void update() override;

    static void fields(eng::FieldList<ShopLooks>& f);
};

}  // namespace game
