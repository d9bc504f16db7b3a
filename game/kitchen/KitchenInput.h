// Small helpers every kitchen component shares: the pick point of a drag, the carry point under
// the pointer, and drop-target tints.
#pragma once

#include <optional>

#include "engine/core/Assets.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace eng {
class SceneContext;
class GameObject;
}  // namespace eng

namespace game::kitchen {

// Depth at which carried things travel, in front of everything lying in the kitchen.
inline constexpr double kCarryDepth = -0.5;

// Where a pick ray goes this frame: the first touch while it moves, otherwise the pointer in the
// frame its primary button went down; nothing in any other frame.
std::optional<eng::Vec2> pickPoint(const eng::InputState& in);

// The pointer's world point with its depth replaced by the carry depth.
eng::Vec3 carryPoint(const eng::SceneContext& engine);

// Sets the colour of the object's own material (a renderer-less object is left alone).
void setColor(eng::GameObject* obj, eng::Color c);
// Keeps red, green and blue of the object's material colour and sets its alpha.
void setAlpha(eng::GameObject* obj, double a);

// The drop-target tints: grey while a held thing is within reach, white otherwise.
inline constexpr eng::Color kTargetNear{0.5, 0.5, 0.5, 1};
inline constexpr eng::Color kTargetFar{1, 1, 1, 1};

}  // namespace game::kitchen
