/*
 * Keeps the sound switch in the preference store alone; the button itself remembers only which
 * picture it last showed. update turns a release into a ray, and toggle runs only when that ray
 * hits this object. start, update and toggle all end in show, which reads the store again.
 */
#include "game/common/MuteButton.h"

#include "engine/Engine.h"

namespace game {

namespace {
const char* const kMutedKey = "SoundMuted";
}

void MuteButton::fields(eng::FieldList<MuteButton>& f) {
    f.add("soundOn", &MuteButton::soundOn);
    f.add("soundOff", &MuteButton::soundOff);
}

bool MuteButton::muted() const { return prefs().getInt(kMutedKey, 0) != 0; }

void MuteButton::start() { show(); }

void MuteButton::update() {
    const eng::InputState& in = input();
    eng::Vec2 at;
    bool tapped = false;
    // The first touch's end wins over the button release, so one frame gives at most one toggle.
    if (!in.touches.empty() && in.touches.front().phase == eng::TouchPhase::Ended) {
        at = in.touches.front().position;
        tapped = true;
    } else if (in.buttonReleased) {
        at = in.pointer;
        tapped = true;
    }
    if (tapped) {
        ray = engine().screenRay(at);
        hitInfo = engine().scene().raycast(ray);
        if (hitInfo.object == &gameObject()) toggle();
    }
    // The M key changes the store outside the scene: the picture follows.
    show();
}

void MuteButton::toggle() {
    const bool off = !muted();
    prefs().setInt(kMutedKey, off ? 1 : 0);
    log(off ? "Sound off" : "Sound on");
    show();
}

void MuteButton::show() {
    const bool m = muted();
    // shown_ lets the first call through, when shownMuted_ does not yet stand for a picture.
    if (shown_ && m == shownMuted_) return;
    shown_ = true;
    shownMuted_ = m;
    if (eng::Renderer* r = gameObject().renderer()) r->setMaterial(m ? soundOff : soundOn);
}

}  // namespace game
