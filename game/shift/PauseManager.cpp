#include "game/shift/PauseManager.h"

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"
#include "game/common/SettingsPanel.h"
#include "game/shift/MainGameController.h"

namespace game {

void readField(const eng::Json& j, PauseManager::Page& v, eng::FieldContext&) {
    if (j == "PLAY") v = PauseManager::Page::PLAY;
    else if (j == "PAUSE") v = PauseManager::Page::PAUSE;
    else throw eng::FieldError("expected \"PLAY\" or \"PAUSE\"");
}

eng::Json writeField(PauseManager::Page v) { return v == PauseManager::Page::PAUSE ? "PAUSE" : "PLAY"; }

void PauseManager::fields(eng::FieldList<PauseManager>& f) {
    f.add("savedTimeScale", &PauseManager::savedTimeScale);
    f.add("pausePlane", &PauseManager::pausePlane);
    f.add("currentPage", &PauseManager::currentPage);
    f.add("settingsPanel", &PauseManager::settingsPanel);
}

void PauseManager::awake() {
    engine().time().timeScale = 1;
    if (pausePlane) pausePlane->setActive(false);
    if (settingsPanel) settingsPanel->setActive(false);
}

void PauseManager::update() {
    const SettingsPanel* settings = settingsPanel ? settingsPanel->getComponent<SettingsPanel>() : nullptr;
    if (settings && settings->busy()) {
        // The settings are up over the paused shift: its keys and taps are theirs. Only the window
        // going away is noted, so that its return is not taken for a fresh departure.
        wasAway_ = !input().focused || !input().visible;
        return;
    }
    touchManager();
    const eng::InputState& in = input();
    // The window losing focus or being hidden pauses a running shift, as the pause button does;
    // the player resumes as usual.
    const bool away = !in.focused || !in.visible;
    if (away && !wasAway_) PauseGame();
    wasAway_ = away;
    if (in.keyPressed("P") || in.keyReleased("Escape")) toggle();
    // R restarts the shift at once, paused or not.
    if (in.keyPressed("R")) leaveFor(engine().currentScreen());
}

void PauseManager::toggle() {
    if (currentPage == Page::PAUSE) UnPauseGame();
    else if (currentPage == Page::PLAY) PauseGame();
    else currentPage = Page::PLAY;
}

void PauseManager::PauseGame() {
    // A second pause would save the frozen time scale, and the resume would then keep it frozen.
    if (currentPage != Page::PLAY) return;
    log("Game in Paused...");
    savedTimeScale = engine().time().timeScale;
    engine().time().timeScale = 0;
    engine().masterVolume = 0;
    if (pausePlane) pausePlane->setActive(true);
    currentPage = Page::PAUSE;
}

void PauseManager::UnPauseGame() {
    log("Unpause");
    // Only a pause saved a time scale; outside one, the one in force is the right one.
    if (currentPage == Page::PAUSE) engine().time().timeScale = savedTimeScale;
    engine().masterVolume = 1;
    if (pausePlane) pausePlane->setActive(false);
    currentPage = Page::PLAY;
}

void PauseManager::leaveFor(const std::string& screen) {
    // The next screen must not start frozen and silent, whichever button or key led there.
    if (currentPage == Page::PAUSE) UnPauseGame();
    engine().loadScreen(screen);
}

void PauseManager::touchManager() {
    if (!input().buttonReleased) return;
    const eng::RayHit hit = engine().raycastScreen(input().pointer);
    if (!hit) return;
    const std::string& name = hit.object->name();

    if (name == button::PauseBtn) {
        if (!MainGameController::gameIsFinished) toggle();
    } else if (name == button::BtnSettings) {
        if (currentPage == Page::PAUSE && settingsPanel)
            if (auto* settings = settingsPanel->getComponent<SettingsPanel>()) {
                log("Settings");
                settings->leaveTo.clear();
                settings->open();
            }
    } else if (name == button::BtnResume) {
        toggle();
    } else if (name == button::BtnRestart) {
        UnPauseGame();
        engine().loadScreen(engine().currentScreen());
    } else if (name == button::BtnMenu) {
        UnPauseGame();
        engine().loadScreen(screen::Menu);
    } else if (name == button::EndRestart) {
        leaveFor(engine().currentScreen());
    } else if (name == button::EndMenu) {
        leaveFor(screen::Menu);
    } else if (name == button::EndNext) {
        leaveFor(screen::LevelSelection);
    }
}

}  // namespace game
