/*
 * Runs the settings rows on the preference store: a tap writes a key and show reads the values
 * back, so the panel keeps no copy of a setting. update is the hub; it sorts each frame into
 * nothing to do, Back, or a row, and starts back or press as a routine. An empty leaveTo makes the
 * panel an overlay that Back hides, while a screen name makes Back load that screen. canTap_ and
 * leaving_ shut update out while a press or a departure runs.
 */
#include "game/common/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/audio/Music.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/menus/MenuTap.h"

namespace game {

namespace {

void setText(eng::GameObject* obj, const std::string& text) {
    if (obj && obj->text()) obj->text()->text = text;
}

// Searches depth first below the root, so a match deep under an early child comes before a later
// sibling; null when no name fits.
eng::GameObject* childNamed(eng::GameObject& root, const std::string& name) {
    for (eng::GameObject* c : root.children()) {
        if (c->name() == name) return c;
        if (eng::GameObject* found = childNamed(*c, name)) return found;
    }
    return nullptr;
}

bool within(const eng::GameObject* obj, const eng::GameObject& root) {
    for (; obj; obj = obj->parent())
        if (obj == &root) return true;
    return false;
}

// Tenths, so that ten steps down from full reach exactly 0.
int tenths(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 10)); }

}  // namespace

void SettingsPanel::fields(eng::FieldList<SettingsPanel>& f) {
    f.add("musicValue", &SettingsPanel::musicValue);
    f.add("effectsValue", &SettingsPanel::effectsValue);
    f.add("fullScreenRow", &SettingsPanel::fullScreenRow);
    f.add("fullScreenSwitch", &SettingsPanel::fullScreenSwitch);
    f.add("tapToSendSwitch", &SettingsPanel::tapToSendSwitch);
    f.add("relaxedSwitch", &SettingsPanel::relaxedSwitch);
    f.add("switchOn", &SettingsPanel::switchOn);
    f.add("switchOff", &SettingsPanel::switchOff);
    f.add("howToLabel", &SettingsPanel::howToLabel);
    f.add("tapSfx", &SettingsPanel::tapSfx);
    f.add("buttonAnimationSpeed", &SettingsPanel::buttonAnimationSpeed);
    f.add("leaveTo", &SettingsPanel::leaveTo);
}

void SettingsPanel::awake() { show(); }

// Resets leaving_ and canTap_ too, so that nothing left from an earlier use blocks taps.
void SettingsPanel::open() {
    gameObject().setActive(true);
    openedFrame_ = time().frame;
    leaving_ = false;
    canTap_ = true;
    show();
}

bool SettingsPanel::busy() const { return gameObject().activeInHierarchy() || closedFrame_ == time().frame; }

void SettingsPanel::show() {
    auto percent = [](double v) { return std::to_string(tenths(v) * 10) + " %"; };
    setText(musicValue, percent(eng::storedVolume(prefs(), prefkey::MusicVolume)));
    setText(effectsValue, percent(eng::storedVolume(prefs(), prefkey::EffectsVolume)));
    if (fullScreenRow) fullScreenRow->setActive(engine().hasFullScreen());
    auto showSwitch = [this](eng::GameObject* sw, const char* key) {
        if (sw && sw->renderer()) sw->renderer()->setMaterial(prefs().getInt(key, 0) == 1 ? switchOn : switchOff);
    };
    showSwitch(fullScreenSwitch, prefkey::FullScreen);
    showSwitch(tapToSendSwitch, prefkey::tapToSend);
    showSwitch(relaxedSwitch, prefkey::relaxedPatience);
}

void SettingsPanel::update() {
    // The tap that opened the panel is not a tap on it.
    if (leaving_ || !canTap_ || openedFrame_ == time().frame) return;
    eng::GameObject* tapped = detectMenuTap(*this, ray_, hit_);
    // Over the shift the pause menu answers Escape's release; the menus answer its press.
    const bool escape = leaveTo.empty() ? input().keyReleased("Escape") : input().keyPressed("Escape");
    // Hits outside this object's tree are dropped, since the overlay shares the screen with the
    // shift.
    if (!escape && !(tapped && within(tapped, gameObject()))) {
        // The window's F11 changes full screen outside the panel: the switch follows.
        show();
        return;
    }
    const std::string name = escape ? "SettingsBack" : tapped->name();
    if (name == "SettingsBack") {
        // Escape brings no button with it, so the Back button is looked up by name; back accepts
        // null when there is none.
        startRoutine(back(escape ? childNamed(gameObject(), "SettingsBack") : tapped));
        return;
    }
    bool known = true;
    if (name == "Music-Minus") step(prefkey::MusicVolume, -1);
    else if (name == "Music-Plus") step(prefkey::MusicVolume, 1);
    else if (name == "Effects-Minus") step(prefkey::EffectsVolume, -1);
    else if (name == "Effects-Plus") step(prefkey::EffectsVolume, 1);
    else if (name == "FullScreen-Switch" && engine().hasFullScreen()) toggle(prefkey::FullScreen, "Full screen");
    else if (name == "TapToSend-Switch") toggle(prefkey::tapToSend, "Tap to send");
    else if (name == "Relaxed-Switch") toggle(prefkey::relaxedPatience, "Relaxed patience");
    else if (name == "ShowHowTo") {
        prefs().setInt(prefkey::firstShiftTaught, 0);
        log("Show me how to play again");
        setText(howToLabel, "Your next shift shows you how");
    } else known = false;
    // An unknown name, or the full-screen switch where there is no full screen, gets neither sound
    // nor press.
    if (!known) return;
    playSfxOn(gameObject(), tapSfx);
    startRoutine(press(tapped));
    show();
}

void SettingsPanel::step(const char* key, double by) {
    // Whole tenths keep repeated steps exact: a missing key counts as full, so minus gives 10 - 1
    // = 9 and stores "0.9". At either end the clamp writes the same value again.
    const int t = std::clamp(tenths(eng::storedVolume(prefs(), key)) + static_cast<int>(by), 0, 10);
    // A plain decimal, as the sound reads it.
    const std::string text = t == 10 ? "1" : t == 0 ? "0" : std::string("0.").append(std::to_string(t));
    prefs().setString(key, text);
    log(std::string(key).append(" ").append(text));
}

void SettingsPanel::toggle(const char* key, const char* what) {
    // Whatever is not 1 counts as off, as in show, so the first tap on a missing key stores 1.
    const bool on = prefs().getInt(key, 0) != 1;
    prefs().setInt(key, on ? 1 : 0);
    log(std::string(what).append(on ? " on" : " off"));
}

eng::Routine SettingsPanel::press(eng::GameObject* btn) {
    // The menus' press (to 110 % and back), on real time: over the paused shift no game time runs.
    canTap_ = false;
    // This must be the resting scale, which canTap_ ensures by holding off a second press;
    // otherwise an enlarged size would be the one restored.
    const eng::Vec3 from = btn->localScale();
    const eng::Vec3 to{from.x * 1.1, from.y * 1.1, from.z};
    for (int phase = 0; phase < 2; ++phase)
        for (double t = 0; t <= 1;) {
            // At speed 9 and 60 frames a second t grows by 0.15, so a phase takes 7 frames. The
            // speed must be above 0 for a phase to end.
            t += time().unscaledFrameTime * buttonAnimationSpeed;
            const double s = phase == 0 ? smoothstep01(t) : 1 - smoothstep01(t);
            btn->setLocalScale({to.x * s + from.x * (1 - s), to.y * s + from.y * (1 - s), from.z});
            co_await eng::nextFrame();
        }
    // The last t can pass 1, so the starting scale is put back exactly.
    btn->setLocalScale(from);
    canTap_ = true;
}

eng::Routine SettingsPanel::back(eng::GameObject* button) {
    playSfxOn(gameObject(), tapSfx);
    if (leaveTo.empty()) {
        // Over the paused shift: the panel goes and the pause panel is as it was.
        log("Settings closed");
        // Set before the panel goes inactive, so busy stays true for this frame and the same
        // Escape or tap does not reach the pause menu.
        closedFrame_ = time().frame;
        gameObject().setActive(false);
        co_return;
    }
    // Keeps update from starting a second back during the one-second wait, even after press has
    // set canTap_ again.
    leaving_ = true;
    if (button) startRoutine(press(button));
    co_await eng::seconds(1);
    engine().loadScreen(leaveTo);
}

void SettingsScreen::fields(eng::FieldList<SettingsScreen>& f) {
    f.add("panel", &SettingsScreen::panel);
    f.add("backTo", &SettingsScreen::backTo, eng::requireScreen);
}

void SettingsScreen::awake() {
    // The waits of this screen run on scaled time; a shift left paused must not freeze them.
    engine().time().timeScale = 1;
    if (!panel) return;
    if (auto* p = panel->getComponent<SettingsPanel>()) {
        // Set before the panel opens, because with an empty leaveTo Back would only hide it and
        // load no screen.
        p->leaveTo = backTo;
        p->open();
    } else {
        panel->setActive(true);
    }
}

}  // namespace game
