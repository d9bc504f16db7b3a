// The settings: music and effects volume in steps of a tenth, full screen (where the platform has
// one), "Show me how to play again" and the two assists, "Tap to send" and "Relaxed patience".
// Everything is written to the store at once and read back from it to be shown (the sound and
// the window follow the store themselves), so the settings are kept across runs.
//
// The panel is one scene file (content/screens/Settings-qv.panel.json) used twice: as the
// settings screen, opened from the main menu's gear (SettingsScreen opens it and its Back leaves
// for the menu as the other screens' Back buttons do: tap sound, press, 1 second), and as an
// overlay over the paused shift, opened from the pause panel's gear (its Back closes it and the
// shift is as paused as it was). Escape takes the Back button's path in both. Buttons answer the
// release of a tap (or a click), as on the menus.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace eng {
class PrefStore;
}

namespace game {

class SettingsPanel : public eng::ComponentOf<SettingsPanel> {
public:
    // The volume texts ("70 %").
    eng::GameObject* musicValue = nullptr;
    eng::GameObject* effectsValue = nullptr;
    // The full-screen row (label and switch), hidden where the platform has no full screen.
    eng::GameObject* fullScreenRow = nullptr;
    // The switches, showing `switchOn` or `switchOff`.
    eng::GameObject* fullScreenSwitch = nullptr;
    eng::GameObject* tapToSendSwitch = nullptr;
    eng::GameObject* relaxedSwitch = nullptr;
    const eng::Material* switchOn = nullptr;
    const eng::Material* switchOff = nullptr;
    // The label of "Show me how to play again", which says when the next shift will show it.
    eng::GameObject* howToLabel = nullptr;
    // Tap sound.
    const eng::AudioClip* tapSfx = nullptr;
    // Progress per second of each phase of a button press.
    double buttonAnimationSpeed = 9;
    // Where Back leads: a screen name, or "" to close the panel (the overlay on the shift).
    std::string leaveTo;

    void awake() override;
    void update() override;

    // Shows the panel, its rows read from the store.
    void open();
    // Whether the panel is up, or was closed in this frame (the pause menu leaves that frame's
    // keys and taps to it).
    bool busy() const;

    static void fields(eng::FieldList<SettingsPanel>& f);

private:
    void show();
    void step(const char* key, double by);
    void toggle(const char* key, const char* what);
    eng::Routine back(eng::GameObject* button);
    eng::Routine press(eng::GameObject* button);

    long long openedFrame_ = -1;
    long long closedFrame_ = -1;
    bool leaving_ = false;
    // Taps wait while a button press runs.
    bool canTap_ = true;
    eng::RayHit hit_;
    eng::Ray ray_;
};

// On the settings screen: opens the panel in its first frame, its Back leading to `backTo`.
class SettingsScreen : public eng::ComponentOf<SettingsScreen> {
public:
    eng::GameObject* panel = nullptr;
    std::string backTo = "Menu-qv";

    void awake() override;
    static void fields(eng::FieldList<SettingsScreen>& f);
};

}  // namespace game
