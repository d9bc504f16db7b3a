#include "game/menus/Navigation.h"

#include <string>

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"

namespace game {

namespace {
void setShown(eng::GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}
}  // namespace

void backToMenu::OpenScene() { engine().loadScreen(screen::MinMenu); }

void canvasOpener::OpenCanvas() { setShown(Canvas, true); }
// An unset Canvas is a scene-data gap: hiding nothing is the safe reading.
void canvasOpener::hideCanvas() { setShown(Canvas, false); }

void exitgame::Exit() {
    log("Exit");
    // Quitting where it cannot be done would leave a frozen page; the game goes on instead.
    if (engine().canQuit()) engine().quit();
}

void QuitButton::awake() {
    if (!engine().canQuit()) gameObject().setActive(false);
}

void levelsSelection::fields(eng::FieldList<levelsSelection>& f) {
    f.add("level", &levelsSelection::level, [](const int& v, const eng::FieldContext& c) {
        eng::requireScreen(screen::careerLevelPrefix + std::to_string(v), c);
    });
}
void levelsSelection::OpenScene() { engine().loadScreen(screen::careerLevelPrefix + std::to_string(level)); }

void MlevelSelector::fields(eng::FieldList<MlevelSelector>& f) {
    f.add("level", &MlevelSelector::level, [](const int& v, const eng::FieldContext& c) {
        eng::requireScreen(screen::mapLevelPrefix + std::to_string(v), c);
    });
}
void MlevelSelector::OpenScene() { engine().loadScreen(screen::mapLevelPrefix + std::to_string(level)); }

void panelOpener::OpenPanel() { setShown(Panel, true); }
void panelOpener::hidePanel() { setShown(Panel, false); }

}  // namespace game
