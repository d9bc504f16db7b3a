/*
 * Sells items with the preference store as the link between one load of the screen and the next.
 * awake() reads the coins and purchases from it, update() starts a tap routine on each frame that
 * allows taps, and tapManager() writes a sale back and reloads the screen. The sale itself changes
 * no text or tint, so the store must be written before the reload.
 */
#include "game/menus/ShopController.h"

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/menus/MenuTap.h"
#include "game/menus/ShopItemProperties.h"

namespace game {

void ShopController::fields(eng::FieldList<ShopController>& f) {
    f.add("buttonAnimationSpeed", &ShopController::buttonAnimationSpeed);
    f.add("canTap", &ShopController::canTap);
    f.add("coinsCheckout", &ShopController::coinsCheckout);
    f.add("tapSfx", &ShopController::tapSfx);
    f.add("playerMoney", &ShopController::playerMoney);
    f.add("availableMoney", &ShopController::availableMoney);
    f.add("totalItemsForSale", &ShopController::totalItemsForSale);
    f.add("saveName", &ShopController::saveName);
}

void ShopController::awake() {
    availableMoney = prefs().getInt(prefkey::PlayerMoney);
    if (playerMoney && playerMoney->text()) playerMoney->text()->text = "Coins: " + std::to_string(availableMoney);
    for (eng::GameObject* item : totalItemsForSale) {
        const ShopItemProperties* props = item ? item->getComponent<ShopItemProperties>() : nullptr;
        if (!props || prefs().getInt(prefkey::shopItem(props->itemIndex)) != 1) continue;
        if (eng::Renderer* r = item->renderer()) r->material.color = {0, 1, 0, 1};
        // With its collider off the item is out of reach of the tap's ray; ShopLooks finds taps on
        // it by position instead.
        if (eng::BoxCollider* c = item->collider()) c->enabled = false;
    }
}

void ShopController::update() {
    if (canTap) startRoutine(tapManager());
}

eng::Routine ShopController::tapManager() {
    eng::GameObject* tapped = detectMenuTapOrEscape(*this, ray, hitInfo);
    if (!tapped) co_return;
    const std::string& name = tapped->name();
    bool isItem = false;
    // The name only tells that this is an item. Its itemIndex picks the store key below, so the
    // two numbers must agree or another item is marked as bought.
    for (int n = 1; n <= ShopItemProperties::kItems; ++n) isItem = isItem || name == button::shopItemPrefix + std::to_string(n);

    if (isItem) {
        const ShopItemProperties* props = tapped->getComponent<ShopItemProperties>();
        if (!props) co_return;
        const std::string key = prefkey::shopItem(props->itemIndex);
        // Bought already, in this second before the reload: charging again would buy nothing.
        if (prefs().getInt(key) == 1) co_return;
        const int price = props->itemPrice;
        // Exact money is enough: 300 coins buy an item priced 300 and leave 0.
        if (availableMoney < price) co_return;
        startRoutine(animateButton(tapped));
        availableMoney -= price;
        // Stored before the wait: with 500 coins and a price of 300, awake() reads 200 after the
        // reload.
        prefs().setInt(prefkey::PlayerMoney, availableMoney);
        saveName = key;
        prefs().setInt(saveName, 1);
        playSfx(coinsCheckout);
        co_await eng::seconds(1);
        engine().loadScreen(engine().currentScreen());
    } else if (name == button::BackButton) {
        playSfx(tapSfx);
        startRoutine(animateButton(tapped));
        co_await eng::seconds(1);
        engine().loadScreen(screen::Menu);
    }
}

eng::Routine ShopController::animateButton(eng::GameObject* _btn) { return pressButton(_btn, buttonAnimationSpeed, &canTap); }

void ShopController::playSfx(const eng::AudioClip* _clip) { playSfxOn(gameObject(), _clip); }

}  // namespace game
