/*
 * Turns one frame's input into the object under the tap, and animates the press of a button. The
 * detectors choose a screen point and pass it to castFrom, which leaves the ray and the hit in the
 * caller's variables. pressButton runs over many frames and reports back only through the lock
 * pointer, so a controller that polls its lock looks for no new tap while the button moves.
 */
#include "game/menus/MenuTap.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"

namespace game {

namespace {
eng::GameObject* castFrom(const eng::Component& from, eng::Vec2 point, eng::Ray& ray, eng::RayHit& hit) {
    ray = from.engine().screenRay(point);
    hit = from.engine().scene().raycast(ray);
    return hit.object;
}
}  // namespace

eng::GameObject* detectMenuTap(const eng::Component& from, eng::Ray& ray, eng::RayHit& hit) {
    const eng::InputState& in = from.input();
    if (!in.touches.empty() && in.touches.front().phase == eng::TouchPhase::Ended)
        return castFrom(from, in.touches.front().position, ray, hit);
    if (in.buttonReleased) return castFrom(from, in.pointer, ray, hit);
    return nullptr;
}

eng::GameObject* detectMenuTapOrEscape(const eng::Component& from, eng::Ray& ray, eng::RayHit& hit) {
    if (eng::GameObject* tapped = detectMenuTap(from, ray, hit)) return tapped;
    // Also reached when a tap hit nothing, so Escape still works in that frame.
    if (!from.input().keyPressed("Escape")) return nullptr;
    return from.engine().scene().findByName(button::BackButton);
}

eng::GameObject* detectPressTap(const eng::Component& from, eng::Ray& ray, eng::RayHit& hit) {
    const eng::InputState& in = from.input();
    if (!in.touches.empty() && in.touches.front().phase == eng::TouchPhase::Began)
        return castFrom(from, in.touches.front().position, ray, hit);
    if (in.buttonPressed) return castFrom(from, in.pointer, ray, hit);
    return nullptr;
}

double smoothstep01(double t) {
    const double u = std::clamp(t, 0.0, 1.0);
    // Flat at both ends, steepest in the middle: t = 0.25 gives 0.1875 - 0.03125 = 0.15625, t =
    // 0.5 gives 0.5.
    return 3 * u * u - 2 * u * u * u;
}

eng::Routine pressButton(eng::GameObject* _btn, double speed, bool* lock) {
    if (lock) *lock = false;
    // Read before the first step, because both phases mix from this value; a press begun while the
    // button is enlarged would take the larger size as its rest.
    const eng::Vec3 startingScale = _btn->localScale();
    const eng::Vec3 destinationScale{startingScale.x * 1.1, startingScale.y * 1.1, startingScale.z * 1.1};
    const eng::Time& time = _btn->engine().time();
    // The step comes before the test, so the last pass starts at most at 1 and ends above it: s
    // reaches exactly 1 and the scale lands exactly on its target.
    for (double t = 0; t <= 1;) {
        // At speed 9 and 60 frames per second t grows by 0.15 a pass, so a phase takes 7 passes (7
        // x 0.15 = 1.05), about 0.12 seconds.
        t += time.frameTime * speed;
        const double s = smoothstep01(t);
        _btn->setLocalScale({destinationScale.x * s + startingScale.x * (1 - s),
                             destinationScale.y * s + startingScale.y * (1 - s), _btn->localScale().z});
        co_await eng::nextFrame();
    }
    for (double r = 0; r <= 1;) {
        r += time.frameTime * speed;
        const double s = smoothstep01(r);
        _btn->setLocalScale({startingScale.x * s + destinationScale.x * (1 - s),
                             startingScale.y * s + destinationScale.y * (1 - s), _btn->localScale().z});
        co_await eng::nextFrame();
    }
    if (lock) *lock = true;
}

}  // namespace game
