// Makes its object pulse like a heartbeat: a quick grow to intensity times the rest scale, a slower
// shrink back, a short rest, again. Switching the component off lets the running beat finish and
// starts no new one.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class HeartBeatAnimationEffect : public eng::ComponentOf<HeartBeatAnimationEffect> {
public:
    // Scale factor at the top of a beat.
    double intensity = 1.1;
    // Speed factor of a beat.
    double animSpeed = 1.0;
    // Start a new beat in the next frame step.
    bool animationFlag = false;
    // Local x and y scale at rest, and at the top of a beat.
    double startScaleX = 0, startScaleY = 0;
    double endScaleX = 0, endScaleY = 0;

    void start() override;
    void update() override;

    // One beat of `_btn` (always this component's own object).
    eng::Routine animatePulse(eng::GameObject* _btn);

    static void fields(eng::FieldList<HeartBeatAnimationEffect>& f) {
        f.add("intensity", &HeartBeatAnimationEffect::intensity);
        f.add("animSpeed", &HeartBeatAnimationEffect::animSpeed);
        f.add("animationFlag", &HeartBeatAnimationEffect::animationFlag);
        f.add("startScaleX", &HeartBeatAnimationEffect::startScaleX);
        f.add("startScaleY", &HeartBeatAnimationEffect::startScaleY);
        f.add("endScaleX", &HeartBeatAnimationEffect::endScaleX);
        f.add("endScaleY", &HeartBeatAnimationEffect::endScaleY);
    }
};

}  // namespace game
