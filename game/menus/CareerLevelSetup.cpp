#include "game/menus/CareerLevelSetup.h"

#include "game/menus/CareerMapManager.h"
#include "game/shift/HeartBeatAnimationEffect.h"

namespace game {

void CareerLevelSetup::fields(eng::FieldList<CareerLevelSetup>& f) {
    f.add("label", &CareerLevelSetup::label);
    f.add("levelID", &CareerLevelSetup::levelID);
    f.add("levelPrize", &CareerLevelSetup::levelPrize);
    f.add("careerGoalBallance", &CareerLevelSetup::careerGoalBallance);
    f.add("careerAvailableTime", &CareerLevelSetup::careerAvailableTime);
    f.add("canUseCandy", &CareerLevelSetup::canUseCandy);
    f.add("availableProducts", &CareerLevelSetup::availableProducts);
}

void CareerLevelSetup::start() {
    // The map loads the progress at creation, and every creation call runs before this.
    const int advance = CareerMapManager::userLevelAdvance;
    eng::GameObject& self = gameObject();
    const bool locked = advance < levelID - 1;
    if (eng::BoxCollider* c = self.collider()) c->enabled = !locked;
    if (label && label->text()) label->text()->text = locked ? "Locked" : std::to_string(levelID);
    if (eng::Renderer* r = self.renderer()) r->material.color = {1, 1, 1, locked ? 0.5 : 1.0};
    auto* pulse = self.getComponent<HeartBeatAnimationEffect>();
    if (pulse && locked) pulse->setEnabled(false);
    // Levels already won keep the pulse as the scene data has it.
    if (pulse && !locked && levelID == advance + 1) pulse->setEnabled(true);
}

}  // namespace game
