#include "game/shift/Money.h"

#include "engine/scene/Scene.h"
#include "game/shift/MainGameController.h"
#include "game/shift/TextMeshController.h"

namespace game {

void changeMoney(eng::Scene& scene, int delta, const eng::Template* floatingText, eng::Vec3 where,
                 const std::string& label) {
    MainGameController::totalMoneyMade += delta;
    if (!floatingText) return;
    eng::GameObject* text = scene.clone(*floatingText, where, {0, 0, 0});
    if (!text) return;
    // Set before the clone's first frame, which is when the text starts to show.
    if (auto* floating = text->getComponent<TextMeshController>()) floating->myText = label;
}

}  // namespace game
