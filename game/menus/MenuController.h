// The main menu: shows the player's coins and turns a tap on one of its buttons into a screen
// change, after a tap sound and the button press, 1 second after the tap. Each button names its
// screen and mode in scene data (MenuButton); a button object without one is known by its name,
// as older scene files have it: freeplay shift, career map, upgrade shop, coin packs. Escape does
// nothing here.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class MenuController : public eng::ComponentOf<MenuController> {
public:
    // Progress per second of each phase of the button press.
    double buttonAnimationSpeed = 9;
    // Taps are looked for only while true; the button press clears it while it runs.
    bool canTap = true;
    // Sound of a button tap.
    const eng::AudioClip* tapSfx = nullptr;
    // 3D text showing "Coins: $" and the player's coins.
    eng::GameObject* playerMoney = nullptr;
    // The last ray cast and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void awake() override;
    void update() override;

    // One frame's tap handling; on a button: sound, mode, press, 1 second, the next screen.
    eng::Routine tapManager();
    // The button press, holding the tap lock while it runs.
    eng::Routine animateButton(eng::GameObject* _btn);
    // Makes the clip current on this object's audio source and starts it unless it plays.
    void playSfx(const eng::AudioClip* _clip);

    static void fields(eng::FieldList<MenuController>& f);
};

}  // namespace game
