// The one way the kitchen changes the shift's money: MainGameController::totalMoneyMade moves by
// `delta`, and a clone of the floating-text template at `where` shows `label` (a
// TextMeshController rises and fades it). The trash bin's loss and the candy purchase use it.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace eng {
class Scene;
struct Template;
}  // namespace eng

namespace game {

// Adds `delta` (negative for a loss) and floats `label`; without a template or without a
// TextMeshController on it, the money still changes and nothing floats.
void changeMoney(eng::Scene& scene, int delta, const eng::Template* floatingText, eng::Vec3 where,
                 const std::string& label);

}  // namespace game
