// A back button: loads the screen named in `backTo` 0.15 seconds after a press on the object
// named "BackButton" (with a tap sound, the button growing once), or at once when Escape is
// pressed. It reacts to the beginning of a touch, not its end, and has no tap lock.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class BackButton : public eng::ComponentOf<BackButton> {
public:
    // Name of the screen to load; scene data naming a screen that does not exist is refused.
    std::string backTo;
    // Tap sound.
    const eng::AudioClip* menuClickSfx = nullptr;
    // The last ray cast and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void update() override;

    // One frame's press handling.
    eng::Routine tapManager();
    // Makes the clip current on this object's audio source and starts it unless it plays.
    void playSFX(const eng::AudioClip* _sfx);
    // Grows the pressed button once: x and z by 0.25 each, z away from zero.
    void makeButtonBigger(eng::GameObject* _objectHit);

    static void fields(eng::FieldList<BackButton>& f);
};

}  // namespace game
