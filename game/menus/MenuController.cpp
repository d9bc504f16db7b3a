#include "game/menus/MenuController.h"

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuTap.h"

namespace game {

void MenuController::fields(eng::FieldList<MenuController>& f) {
    f.add("buttonAnimationSpeed", &MenuController::buttonAnimationSpeed);
    f.add("canTap", &MenuController::canTap);
    f.add("tapSfx", &MenuController::tapSfx);
    f.add("playerMoney", &MenuController::playerMoney);
}

void MenuController::awake() {
    // The waits of this screen run on scaled time; a shift left paused must not freeze them.
    engine().time().timeScale = 1;
    if (playerMoney && playerMoney->text())
        playerMoney->text()->text = "Coins: $" + std::to_string(prefs().getInt(prefkey::PlayerMoney));
}

void MenuController::update() {
    if (canTap) startRoutine(tapManager());
}

eng::Routine MenuController::tapManager() {
    eng::GameObject* tapped = detectMenuTap(*this, ray, hitInfo);
    if (!tapped) co_return;
    const std::string& name = tapped->name();
    std::string next;
    std::string chosenMode;
    if (const MenuButton* b = tapped->getComponent<MenuButton>()) {
        // The button says where it leads (scene data); the names below serve older scene files.
        next = b->screen;
        chosenMode = b->mode;
    } else if (name == button::Button01) {
        chosenMode = mode::FREEPLAY;
        next = screen::Game;
    } else if (name == button::Button02) {
        chosenMode = mode::CAREER;
        next = screen::LevelSelection;
    } else if (name == button::Button03) {
        next = screen::Shop;
    } else if (name == button::Button04) {
        next = screen::BuyCoinPack;
    } else {
        co_return;
    }
    playSfx(tapSfx);
    if (!chosenMode.empty()) prefs().setString(prefkey::gameMode, chosenMode);
    startRoutine(animateButton(tapped));
    co_await eng::seconds(1);
    // A later tap in this second may have written the other mode; the screen about to load is
    // this tap's, so its mode is written again.
    if (!chosenMode.empty()) prefs().setString(prefkey::gameMode, chosenMode);
    engine().loadScreen(next);
}

eng::Routine MenuController::animateButton(eng::GameObject* _btn) { return pressButton(_btn, buttonAnimationSpeed, &canTap); }

void MenuController::playSfx(const eng::AudioClip* _clip) { playSfxOn(gameObject(), _clip); }

}  // namespace game
