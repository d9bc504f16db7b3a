/*
 * Answers a refused touch with a sideways shake, a sound and a line that hides itself. refuse
 * starts the shake and the hiding as separate routines that run on over later frames, and shaking_
 * and serial_ let a new refusal take account of those still running. The two free functions at the
 * end find the tap's screen point and test a world point against a button without casting a ray.
 */
#include "game/menus/RefusalNote.h"

#include <cmath>

#include "engine/Engine.h"
#include "game/common/Sound.h"

namespace game {

namespace {
// The shake: a few quick swings that die away, over less than a third of a second.
constexpr double kShakeSeconds = 0.28;
constexpr double kShakeSwing = 0.12;
// Full swings per second: 0.28 seconds hold 5 x 0.28 = 1.4 of them.
constexpr double kShakeRate = 5;
}  // namespace

void RefusalNote::fields(eng::FieldList<RefusalNote>& f) {
    f.add("note", &RefusalNote::note);
    f.add("line", &RefusalNote::line);
    f.add("refuseSfx", &RefusalNote::refuseSfx);
    f.add("showFor", &RefusalNote::showFor);
}

void RefusalNote::awake() {
    if (note) note->setActive(false);
}

void RefusalNote::refuse(eng::GameObject* touched, const std::string& text) {
    // An object in mid-shake is not shaken again: the second shake would read its displaced
    // position as its rest and leave it there.
    if (touched && touched != shaking_) startRoutine(shake(touched));
    playSfxOn(gameObject(), refuseSfx);
    if (line && line->text()) line->text()->text = text;
    if (note) note->setActive(true);
    startRoutine(hideLater(++serial_));
}

// A note that is active itself but sits under an inactive parent counts as not shown.
std::string RefusalNote::shownLine() const {
    if (!note || !note->activeInHierarchy() || !line || !line->text()) return "";
    return line->text()->text;
}

eng::Routine RefusalNote::shake(eng::GameObject* obj) {
    shaking_ = obj;
    const eng::Vec3 rest = obj->localPosition();
    // Unscaled time: a refusal is answered even on a frozen screen.
    for (double t = 0; t < kShakeSeconds;) {
        t += engine().time().unscaledFrameTime;
        // Falls from 1 to 0: at t = 0.14 it is 0.5, so the swing is at most 0.06. The min keeps a
        // last step beyond 0.28 from turning the fade negative.
        const double fade = 1 - std::min(1.0, t / kShakeSeconds);
        obj->setLocalPosition({rest.x + kShakeSwing * fade * std::sin(t * kShakeRate * 2 * M_PI), rest.y, rest.z});
        co_await eng::nextFrame();
    }
    obj->setLocalPosition(rest);
    shaking_ = nullptr;
}

// With showFor at 1.5, refusals at 0 and 1 second have serials 1 and 2: the first wait ends at
// 1.5, finds serial_ at 2 and does nothing, and the second hides the note at 2.5.
eng::Routine RefusalNote::hideLater(int serial) {
    co_await eng::seconds(showFor);
    // A newer refusal keeps the note up for its own time.
    if (serial == serial_ && note) note->setActive(false);
}

// An ended touch wins over a button release in the same frame; `point` is left as it was when the
// result is false.
bool menuTapPoint(const eng::Component& from, eng::Vec2& point) {
    const eng::InputState& in = from.input();
    if (!in.touches.empty() && in.touches.front().phase == eng::TouchPhase::Ended) {
        point = in.touches.front().position;
        return true;
    }
    if (in.buttonReleased) {
        point = in.pointer;
        return true;
    }
    return false;
}

// Takes the quad as 1 unit wide before scaling: centre x 2 and scale 3 cover 0.5 to 3.5, edges
// included. The abs on the scale lets a mirrored object, with negative scale, be hit as well.
bool onQuad(const eng::GameObject& obj, eng::Vec3 world) {
    const eng::Vec3 c = obj.position();
    const eng::Vec3 s = obj.localScale();
    return std::abs(world.x - c.x) <= std::abs(s.x) / 2 && std::abs(world.y - c.y) <= std::abs(s.y) / 2;
}

}  // namespace game
