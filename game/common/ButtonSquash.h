// Every button answers the finger at once: while the primary button or the first touch is down on
// a button, and still over it, the button (with its label and picture) is drawn at `factor` of
// its size; it springs back the moment it is let go, before the button's own release feedback.
// Only the drawing changes (eng::Scene::setDrawSquash): the button's transform, its collider,
// what a tap hits and every log line stay as they are.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

// Whether an object of this name is a button: the menus' buttons, the map's levels and arrows,
// shop items and coin packs, the pause and end-of-shift buttons, the sound button, the candy
// button, the settings panel's buttons, minus and plus keys and switches, and anything named
// "Btn-..." or "...Button".
bool isButtonName(const std::string& name);

class ButtonSquash : public eng::ComponentOf<ButtonSquash> {
public:
    // Drawn size of a held button, as a share of its own.
    double factor = 0.92;

    void lateUpdate() override;

    static void fields(eng::FieldList<ButtonSquash>& f);

private:
    // The button the press began on (its id; 0 for none).
    int pressed_ = 0;
};

}  // namespace game
