/*
 * Leaves the screen by two routes polled every frame: Escape loads the target directly, while a
 * press runs a routine that gives sound and growth time to show before loading.
 */
#include "game/menus/BackButton.h"

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/menus/MenuTap.h"

namespace game {

void BackButton::fields(eng::FieldList<BackButton>& f) {
    f.add("backTo", &BackButton::backTo, eng::requireScreen);
    f.add("menuClickSfx", &BackButton::menuClickSfx);
}

void BackButton::update() {
    startRoutine(tapManager());
    if (input().keyPressed("Escape")) engine().loadScreen(backTo);
}

eng::Routine BackButton::tapManager() {
    eng::GameObject* hit = detectPressTap(*this, ray, hitInfo);
    if (!hit || hit->name() != button::BackButton) co_return;
    playSFX(menuClickSfx);
    makeButtonBigger(hit);
    co_await eng::seconds(0.15);
    engine().loadScreen(backTo);
}

void BackButton::playSFX(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

void BackButton::makeButtonBigger(eng::GameObject* _objectHit) {
    const eng::Vec3 s = _objectHit->localScale();
    // The sign test makes a mirrored button grow too: z of 1 becomes 1.25, and z of -1 becomes
    // -1.25 instead of shrinking to -0.75.
    _objectHit->setLocalScale({s.x + 0.25, s.y, s.z >= 0 ? s.z + 0.25 : s.z - 0.25});
}

}  // namespace game
