// A career shift opens with a banner: the level's number, its goal and time, and the product the
// level brings when it brings one. It slides away by itself after a few seconds; it has no
// collider, so every touch goes through it, and it never pauses the shift.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class LevelBanner : public eng::ComponentOf<LevelBanner> {
public:
    // The banner and its three 3D texts.
    eng::GameObject* banner = nullptr;
    eng::GameObject* title = nullptr;
    eng::GameObject* goal = nullptr;
    eng::GameObject* product = nullptr;
    // The product templates, product number n at entry n - 1 (their names are shown).
    std::vector<const eng::Template*> products;
    // Seconds it stays, then seconds and distance of its slide up and away.
    double showFor = 3;
    double slideFor = 0.35;
    double slideBy = 3;

    void start() override;

    static void fields(eng::FieldList<LevelBanner>& f);

private:
    eng::Routine showAndGo();
};

}  // namespace game
