// Small helpers every kitchen component shares: the pick point of a drag, the carry point under
// the pointer, drop-target tints, and what "Tap to send" needs: whether it is on, whether a press
// and its release made a tap, and the shake of a thing a tap could send nowhere.
#pragma once

#include <optional>

#include "engine/core/Assets.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/scene/Routine.h"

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

// Whether the settings' "Tap to send" is on (the store's "tapToSend" is 1).
bool tapToSend(eng::SceneContext& engine);
// How far, in screen pixels, the pointer may travel between a press and its release for them to
// make a tap rather than a drag.
inline constexpr double kTapSlop = 12;
// With "Tap to send" on, whether the primary button let go where the pointer is now, after going
// down at `pressedAt`, is a tap: no drag between them.
bool sentByTap(eng::SceneContext& engine, eng::Vec2 pressedAt);
// A few quick swings of `obj` that die away (real time, `seconds` long), back exactly
// where it was: a tap could send it nowhere. Start it on a component that outlives the shake.
eng::Routine shake(eng::GameObject* obj, double seconds = 0.28);

// The drop-target tints: grey while a held thing is within reach, white otherwise.
inline constexpr eng::Color kTargetNear{0.5, 0.5, 0.5, 1};
inline constexpr eng::Color kTargetFar{1, 1, 1, 1};

}  // namespace game::kitchen
