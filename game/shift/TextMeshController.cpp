#include "game/shift/TextMeshController.h"

#include "engine/Engine.h"

namespace game {

namespace {
// Growth per frame (it counts frames, not time, so it goes on during a pause).
constexpr double kGrowStep = 0.045;
constexpr double kGrowRise = 0.025;
constexpr double kGrownScale = 2;
// Then a timed drift.
constexpr double kDriftSeconds = 2;
constexpr double kDriftRise = 0.01;
}  // namespace

void TextMeshController::start() { startRoutine(scaleUp()); }

eng::Routine TextMeshController::scaleUp() {
    eng::GameObject& self = gameObject();
    if (eng::TextMesh* t = self.text()) t->text = myText;

    while (self.localScale().x < kGrownScale) {
        eng::Vec3 s = self.localScale();
        self.setLocalScale({s.x + kGrowStep, s.y + kGrowStep, s.z});
        eng::Vec3 p = self.position();
        self.setPosition({p.x, p.y + kGrowRise, p.z});
        co_await eng::nextFrame();
    }

    double timer = kDriftSeconds;
    for (;;) {
        timer -= time().frameTime;
        eng::Vec3 p = self.position();
        self.setPosition({p.x, p.y + kDriftRise, p.z});
        if (timer <= 0) {
            engine().scene().destroy(&self);
            co_return;
        }
        co_await eng::nextFrame();
    }
}

}  // namespace game
