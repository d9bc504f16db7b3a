/*
 * Shows the effects of a destroyed item: a cloned puff, a sound and, for a raw item, a note that
 * hides itself after a while. Callers go through puffDroppedItem, which finds the host by name.
 * Each PuffFade runs on its own and destroys its object when the fade ends.
 */
#include "game/kitchen/DropPuffs.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/common/Sound.h"

namespace game {

namespace {
// The line sits a little above where the item went, kept inside the kitchen's view.
constexpr double kLineAbove = 1.0;
constexpr double kLineMaxX = 6.2;
constexpr double kLineMinY = -3.2;
constexpr double kLineMaxY = 3.4;
}  // namespace

void DropPuffs::fields(eng::FieldList<DropPuffs>& f) {
    f.add("puff", &DropPuffs::puff);
    f.add("puffSfx", &DropPuffs::puffSfx);
    f.add("note", &DropPuffs::note);
    f.add("line", &DropPuffs::line);
    f.add("grillFirst", &DropPuffs::grillFirst);
    f.add("showFor", &DropPuffs::showFor);
}

void DropPuffs::awake() {
    if (note) note->setActive(false);
}

void DropPuffs::puffAt(eng::Vec3 where, bool raw) {
    if (puff) engine().scene().clone(*puff, {where.x, where.y, where.z - 0.2}, {0, 0, 0});
    playSfxOn(gameObject(), puffSfx);
    if (!raw || !note) return;
    const eng::Vec3 at = note->position();
    // A drop at x 8, y 3 puts the note at x 6.2, y 3.4, since 3 + 1 exceeds the upper limit; the
    // note keeps its own depth.
    note->setPosition({std::clamp(where.x, -kLineMaxX, kLineMaxX), std::clamp(where.y + kLineAbove, kLineMinY, kLineMaxY), at.z});
    if (line && line->text()) line->text()->text = grillFirst;
    note->setActive(true);
    // With showFor at 1.5, drops at 0 s and 1 s leave the first wait ending with serial 1 against
    // a current 2, so the note stays until 2.5 s.
    startRoutine(hideLater(++serial_));
}

std::string DropPuffs::shownLine() const {
    if (!note || !note->activeInHierarchy() || !line || !line->text()) return "";
    return line->text()->text;
}

eng::Routine DropPuffs::hideLater(int serial) {
    co_await eng::seconds(showFor);
    // A newer drop keeps the line up for its own time.
    if (serial == serial_ && note) note->setActive(false);
}

void puffDroppedItem(eng::Scene& scene, eng::Vec3 where, bool raw) {
    if (eng::GameObject* host = scene.findByName("DropPuffs"))
        if (auto* puffs = host->getComponent<DropPuffs>()) puffs->puffAt(where, raw);
}

void PuffFade::fields(eng::FieldList<PuffFade>& f) {
    f.add("seconds", &PuffFade::seconds);
    f.add("grow", &PuffFade::grow);
}

void PuffFade::start() { startRoutine(fade()); }

eng::Routine PuffFade::fade() {
    eng::GameObject& self = gameObject();
    const eng::Vec3 s0 = self.localScale();
    eng::Renderer* r = self.renderer();
    const double a0 = r ? r->material.color.a : 1;
    // With seconds at zero the loop never runs and the puff is destroyed at once.
    for (double t = 0; t < seconds;) {
        t += time().frameTime;
        const double u = std::min(1.0, seconds > 0 ? t / seconds : 1.0);
        // Growth is fast at first and then slows: with grow at 1.6, halfway through the scale is 1
        // + 0.6 * 0.75 = 1.45, while the alpha has fallen evenly to half its starting value.
        const double k = 1 + (grow - 1) * (1 - (1 - u) * (1 - u));
        self.setLocalScale({s0.x * k, s0.y * k, s0.z});
        if (r) r->material.color.a = a0 * (1 - u);
        co_await eng::nextFrame();
    }
    engine().scene().destroy(&self);
}

}  // namespace game
