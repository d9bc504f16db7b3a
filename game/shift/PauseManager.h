// The pause menu and the end-of-shift buttons of the shift screen. Pausing freezes scaled game time
// (time scale 0: the clock, the customers and every timed routine stand still) and mutes all
// sound; resuming puts both back. P and Escape toggle the pause, R restarts the shift; the window
// losing focus or being hidden pauses a running shift. Buttons are found by the object name of
// what a ray from the main camera meets when the primary button is released: "PauseBtn", the pause panel's "Btn-Resume", "Btn-Restart" and "Btn-Menu", and the end
// panel's "End-Restart", "End-Next" and "End-Menu".
//
// A paused shift is always resumed before it hands over to another screen (or to itself, on a
// restart): the next screen starts with time running and the sound on. The pause panel's backdrop
// covers the kitchen with a collider, so while the panel is up a tap meant for a dispenser, an item
// or the plate meets the panel and nothing is made; the pause button lies in front of it. The
// end-of-shift panel lies behind both, so a pause after the shift is decided shows in front of the
// end panel and its buttons, now under the pause backdrop, do not answer; the end panel's own
// backdrop takes the taps on its picture, so nothing hidden behind it answers either.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class PauseManager : public eng::ComponentOf<PauseManager> {
public:
    // Whether the shift is running or paused.
    enum class Page { PLAY = 0, PAUSE = 1 };

    // The time scale in force when the shift was paused (0 until the first pause).
    double savedTimeScale = 0;
    // The pause panel with the pause-menu buttons; may be absent.
    eng::GameObject* pausePlane = nullptr;
    // Running or paused.
    Page currentPage = Page::PLAY;
    // The settings panel the pause panel's gear opens over the paused shift; may be absent. While
    // it is up it answers the keys and taps, and the shift stays paused as it was.
    eng::GameObject* settingsPanel = nullptr;

    void awake() override;
    void update() override;

    // Pauses a running shift; does nothing while already paused.
    void PauseGame();
    // Resumes: volume back on, panel hidden; the time scale is put back only when leaving a pause.
    void UnPauseGame();
    // The button test: a release of the primary button over one of the menu buttons.
    void touchManager();

    static void fields(eng::FieldList<PauseManager>& f);

private:
    // Pauses when running, resumes when paused.
    void toggle();
    // Loads `screen`, resuming first if the shift is paused.
    void leaveFor(const std::string& screen);

    // The window was without focus or hidden in the last frame.
    bool wasAway_ = false;
};

// The page in scene data and in the dump: "PLAY" or "PAUSE".
void readField(const eng::Json& j, PauseManager::Page& v, eng::FieldContext&);
eng::Json writeField(PauseManager::Page v);

}  // namespace game
