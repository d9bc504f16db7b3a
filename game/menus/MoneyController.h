// The coin packs: shows the player's coins and adds a pack's fixed coins at once when it is
// tapped (250, 600 or 1500 by the pack's object name; the sum stops at the largest coin count),
// then loads the screen again 1.5 seconds later to show the new balance.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class MoneyController : public eng::ComponentOf<MoneyController> {
public:
    // Progress per second of each phase of the button press.
    double buttonAnimationSpeed = 9;
    // Taps are looked for only while true; the button press clears it while it runs.
    bool canTap = true;
    // Sounds of a pack taken and of the back button.
    const eng::AudioClip* coinsCheckout = nullptr;
    const eng::AudioClip* tapSfx = nullptr;
    // 3D text showing "Coins: " and the coins.
    eng::GameObject* playerMoney = nullptr;
    // The player's coins, read at creation and raised by packs.
    int availableMoney = 0;
    // The last ray cast and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void awake() override;
    void update() override;

    // One frame's tap handling: a pack, or the back button.
    eng::Routine tapManager();
    // The button press, holding the tap lock while it runs.
    eng::Routine animateButton(eng::GameObject* _btn);
    // Makes the clip current on this object's audio source and starts it unless it plays.
    void playSfx(const eng::AudioClip* _clip);
    // Coins a pack of this object name grants; 0 for any other name.
    static int packCoins(const std::string& name);

    static void fields(eng::FieldList<MoneyController>& f);
};

}  // namespace game
