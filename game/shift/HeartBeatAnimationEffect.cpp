/*
 * Runs the pulse as a loop of separate beats linked by animationFlag. start() records the rest
 * scale and the peak scale, update() takes the flag down and launches animatePulse(), and the
 * routine raises the flag again when its beat is over. Taking the flag down first keeps two beats
 * from running on the object at once.
 */
#include "game/shift/HeartBeatAnimationEffect.h"

#include <algorithm>

#include "engine/Engine.h"

namespace game {

namespace {

double smooth(double u) {
    // The last step of a beat usually passes 1; the clamp makes it land on the target scale, which
    // the comparisons in animatePulse() depend on.
    u = std::clamp(u, 0.0, 1.0);
    return 3 * u * u - 2 * u * u * u;
}

void setScaleXY(eng::GameObject* obj, double x, double y) {
    const eng::Vec3 s = obj->localScale();
    obj->setLocalScale({x, y, s.z});
}

}  // namespace

void HeartBeatAnimationEffect::start() {
    animationFlag = true;
    const eng::Vec3 s = gameObject().localScale();
    startScaleX = s.x;
    startScaleY = s.y;
    endScaleX = startScaleX * intensity;
    endScaleY = startScaleY * intensity;
}

void HeartBeatAnimationEffect::update() {
    if (!animationFlag) return;
    animationFlag = false;
    startRoutine(animatePulse(&gameObject()));
}

eng::Routine HeartBeatAnimationEffect::animatePulse(eng::GameObject* _btn) {
    co_await eng::seconds(0.1);

    double t = 0;
    do {
        // At animSpeed 1 the growth takes about 0.18 seconds and the shrink below, at rate 2,
        // about 0.5.
        t += 5.5 * animSpeed * time().frameTime;
        const double s = smooth(t);
        setScaleXY(_btn, endScaleX * s + startScaleX * (1 - s), endScaleY * s + startScaleY * (1 - s));
        co_await eng::nextFrame();
    } while (t <= 1);

    if (_btn->localScale().x >= endScaleX) {
        double r = 0;
        do {
            r += 2 * animSpeed * time().frameTime;
            const double s = smooth(r);
            setScaleXY(_btn, startScaleX * s + endScaleX * (1 - s), startScaleY * s + endScaleY * (1 - s));
            co_await eng::nextFrame();
        } while (r <= 1);
    }

    // Only a beat that ends at or below the rest width raises the flag; otherwise no further beat
    // follows.
    if (_btn->localScale().x <= startScaleX) {
        co_await eng::seconds(0.1);
        animationFlag = true;
    }
}

}  // namespace game
