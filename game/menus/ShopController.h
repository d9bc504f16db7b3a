// The upgrade shop: shows the player's coins, marks bought items green and untappable, and sells
// an item for its price when the coins suffice: the coins go down, the item's key is written, and
// the screen loads again 1 second later to show both. An item is charged once: a second tap on it
// before that reload does nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class ShopController : public eng::ComponentOf<ShopController> {
public:
    // Progress per second of each phase of the button press.
    double buttonAnimationSpeed = 9;
    // Taps are looked for only while true; the button press clears it while it runs.
    bool canTap = true;
    // Sounds of a purchase and of the back button.
    const eng::AudioClip* coinsCheckout = nullptr;
    const eng::AudioClip* tapSfx = nullptr;
    // 3D text showing "Coins: " and the coins.
    eng::GameObject* playerMoney = nullptr;
    // The player's coins, read at creation and lowered by purchases.
    int availableMoney = 0;
    // The item objects, each with a ShopItemProperties.
    std::vector<eng::GameObject*> totalItemsForSale;
    // The last ray cast and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;
    // The store key written by the last purchase.
    std::string saveName;

    void awake() override;
    void update() override;

    // One frame's tap handling: an item to buy, or the back button.
    eng::Routine tapManager();
    // The button press, holding the tap lock while it runs.
    eng::Routine animateButton(eng::GameObject* _btn);
    // Makes the clip current on this object's audio source and starts it unless it plays.
    void playSfx(const eng::AudioClip* _clip);

    static void fields(eng::FieldList<ShopController>& f);
};

}  // namespace game
