#include "game/kitchen/KitchenInput.h"

#include "engine/Engine.h"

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

void setColor(eng::GameObject* obj, eng::Color c) {
    if (!obj) return;
    if (eng::Renderer* r = obj->renderer()) r->material.color = c;
}

void setAlpha(eng::GameObject* obj, double a) {
    if (!obj) return;
    if (eng::Renderer* r = obj->renderer()) r->material.color.a = a;
}

}  // namespace game::kitchen
