/*
 * Stateless helpers that turn pointer and touch input into kitchen positions, tell a tap from a
 * drag, and apply small effects to an object's place and colour. pickPoint() gives a screen
 * position meant for a ray, while carryPoint() already returns a world position.
 */
#include "game/kitchen/KitchenInput.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"

namespace game::kitchen {

std::optional<eng::Vec2> pickPoint(const eng::InputState& in) {
    if (!in.touches.empty() && in.touches.front().phase == eng::TouchPhase::Moved) return in.touches.front().position;
    if (in.buttonPressed) return in.pointer;
    return std::nullopt;
}

eng::Vec3 carryPoint(const eng::SceneContext& engine) {
    eng::Vec3 p = engine.screenToWorld(engine.input().pointer);
    p.z = kCarryDepth;
    return p;
}

bool tapToSend(eng::SceneContext& engine) { return engine.prefs().getInt(game::prefkey::tapToSend, 0) == 1; }

bool sentByTap(eng::SceneContext& engine, eng::Vec2 pressedAt) {
    if (!tapToSend(engine)) return false;
    const eng::Vec2 at = engine.input().pointer;
    // Straight-line distance, limit included: 6 across and 8 down is 10, a tap; 9 and 9 is about
    // 12.7, a drag.
    return std::hypot(at.x - pressedAt.x, at.y - pressedAt.y) <= kTapSlop;
}

eng::Routine shake(eng::GameObject* obj, double seconds) {
    constexpr double kSwing = 0.12, kRate = 5;
    // The object must be at rest when the shake starts, since this is the position it swings
    // around and returns to.
    const eng::Vec3 rest = obj->localPosition();
    const eng::Time& time = obj->engine().time();
    for (double t = 0; t < seconds;) {
        t += time.unscaledFrameTime;
        const double fade = 1 - std::min(1.0, t / seconds);
        obj->setLocalPosition({rest.x + kSwing * fade * std::sin(t * kRate * 2 * M_PI), rest.y, rest.z});
        co_await eng::nextFrame();
    }
    obj->setLocalPosition(rest);
}

void setColor(eng::GameObject* obj, eng::Color c) {
    if (!obj) return;
    if (eng::Renderer* r = obj->renderer()) r->material.color = c;
}

void setAlpha(eng::GameObject* obj, double a) {
    if (!obj) return;
    if (eng::Renderer* r = obj->renderer()) r->material.color.a = a;
}

}  // namespace game::kitchen
