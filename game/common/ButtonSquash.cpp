/*
 * Remembers by id the button a press began on and has the scene draw it at another size while the
 * pointer is over it. lateUpdate finds buttons through buttonAt, which casts a ray and climbs the
 * parents until isButtonName accepts a name. Sliding off therefore ends the squash, and sliding
 * back on during the same hold restores it.
 */
#include "game/common/ButtonSquash.h"

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"

namespace game {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The button hit at a screen point: the object hit or the nearest parent that is a button.
eng::GameObject* buttonAt(const eng::Component& from, eng::Vec2 point) {
    const eng::RayHit hit = from.engine().raycastScreen(point);
    for (eng::GameObject* o = hit.object; o; o = o->parent())
        if (isButtonName(o->name())) return o;
    return nullptr;
}
}  // namespace

bool isButtonName(const std::string& name) {
    for (const char* exact : {button::Button01, button::Button02, button::Button03, button::Button04, button::ArrowNext,
                              button::ArrowPrev, button::PauseBtn, "BuyMoreCandy", "SettingsBack", "ShowHowTo"})
        if (name == exact) return true;
    for (const char* suffix : {"-Minus", "-Plus", "-Switch"})
        if (endsWith(name, suffix)) return true;
    for (const char* prefix : {"Btn-", "End-", button::shopItemPrefix, button::coinPackPrefix})
        if (startsWith(name, prefix)) return true;
    // The size test rejects a bare "Level-", in which the digit search would find nothing wrong;
    // "Level-12" passes and "Level-1a" does not.
    if (startsWith(name, "Level-") && name.size() > 6 && name.find_first_not_of("0123456789", 6) == std::string::npos)
        return true;
    return endsWith(name, "Button");
}

void ButtonSquash::fields(eng::FieldList<ButtonSquash>& f) { f.add("factor", &ButtonSquash::factor); }

void ButtonSquash::lateUpdate() {
    const eng::InputState& in = input();
    if (in.buttonPressed) {
        const eng::GameObject* b = buttonAt(*this, in.pointer);
        pressed_ = b ? b->id() : 0;
    }
    // Comes after the press check, so a press and release within one frame leaves nothing held.
    if (!in.buttonHeld) pressed_ = 0;
    const eng::GameObject* over = pressed_ ? buttonAt(*this, in.pointer) : nullptr;
    // Comparing ids keeps a drag onto a second button from squashing that one.
    engine().scene().setDrawSquash(over && over->id() == pressed_ ? over : nullptr, factor);
}

}  // namespace game
