// One level button of the career map: the level's parameters, copied into the store when the
// level is picked, and its look: open (its number, opaque, the next one to win pulsing) or locked
// ("Locked", half transparent, its collider off so taps pass through it).
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CareerLevelSetup : public eng::ComponentOf<CareerLevelSetup> {
public:
    // Number of career levels, and of levels on one page of the map.
    static constexpr int kLevels = 24;
    static constexpr int kLevelsPerPage = 8;

    // 3D text showing the level number, or "Locked".
    eng::GameObject* label = nullptr;
    // Level number, from 1.
    int levelID = 0;
    // Coins paid when the level is won.
    int levelPrize = 150;
    // Money goal of the shift.
    int careerGoalBallance = 1500;
    // Time limit of the shift, in seconds.
    int careerAvailableTime = 300;
    // Candy may be used in the shift.
    bool canUseCandy = true;
    // Products customers may order, each a number from 1 (template "product-" + number).
    std::vector<int> availableProducts;

    void start() override;

    static void fields(eng::FieldList<CareerLevelSetup>& f);
};

}  // namespace game
