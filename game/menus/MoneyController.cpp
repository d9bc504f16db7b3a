/*
 * Grants the coins of a tapped pack, or leaves for the menu on Back or Escape. While canTap is
 * set, update starts a tapManager routine each frame, which ends at once when nothing was tapped.
 * On a button it starts the press, which holds canTap down until it is over, then waits and loads
 * a screen. The balance is read from the prefs in awake, kept in availableMoney and stored again
 * with each pack.
 */
#include "game/menus/MoneyController.h"

#include <climits>

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/menus/MenuTap.h"

namespace game {

void MoneyController::fields(eng::FieldList<MoneyController>& f) {
    f.add("buttonAnimationSpeed", &MoneyController::buttonAnimationSpeed);
    f.add("canTap", &MoneyController::canTap);
    f.add("coinsCheckout", &MoneyController::coinsCheckout);
    f.add("tapSfx", &MoneyController::tapSfx);
    f.add("playerMoney", &MoneyController::playerMoney);
    f.add("availableMoney", &MoneyController::availableMoney);
}

// Compares the whole name, so the prefix followed by "12" is no pack.
int MoneyController::packCoins(const std::string& name) {
    const std::string prefix = button::coinPackPrefix;
    if (name == prefix + "1") return 250;
    if (name == prefix + "2") return 600;
    if (name == prefix + "3") return 1500;
    return 0;
}

void MoneyController::awake() {
    availableMoney = prefs().getInt(prefkey::PlayerMoney);
    if (playerMoney && playerMoney->text()) playerMoney->text()->text = "Coins: " + std::to_string(availableMoney);
}

void MoneyController::update() {
    if (canTap) startRoutine(tapManager());
}

eng::Routine MoneyController::tapManager() {
    eng::GameObject* tapped = detectMenuTapOrEscape(*this, ray, hitInfo);
    if (!tapped) co_return;
    const std::string& name = tapped->name();
    log(name);
    if (const int coins = packCoins(name); coins > 0) {
        startRoutine(animateButton(tapped));
        // Near the top of the range the sum would wrap to a negative balance: it stops there.
        const long long sum = static_cast<long long>(availableMoney) + coins;
        // With a 32-bit int, 2147483600 + 250 = 2147483850 is above 2147483647, so the balance
        // becomes 2147483647.
        availableMoney = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
        // Stored before the wait, so awake finds the new balance when the screen loads again. The
        // press can end well before the 1.5 seconds do; a second pack tapped then adds to the
        // raised availableMoney.
        prefs().setInt(prefkey::PlayerMoney, availableMoney);
        playSfx(coinsCheckout);
        co_await eng::seconds(1.5);
        engine().loadScreen(engine().currentScreen());
    } else if (name == button::BackButton) {
        playSfx(tapSfx);
        startRoutine(animateButton(tapped));
        co_await eng::seconds(1);
        engine().loadScreen(screen::Menu);
    }
}

eng::Routine MoneyController::animateButton(eng::GameObject* _btn) { return pressButton(_btn, buttonAnimationSpeed, &canTap); }

void MoneyController::playSfx(const eng::AudioClip* _clip) { playSfxOn(gameObject(), _clip); }

}  // namespace game
