// The names every screen shares: preference keys, object tags, screen names, the button object
// names the tap handlers look for, and the two game modes. Use these instead of spelling a name
// out, so that a key written on one screen is the key read on another.
#pragma once

#include <string>

namespace game {

// Keys of the persistent preference store.
namespace prefkey {
// The player's coins (integer).
inline constexpr const char* PlayerMoney = "PlayerMoney";
// "FREEPLAY" or "CAREER" (text).
inline constexpr const char* gameMode = "gameMode";
// Career levels passed in order (integer).
inline constexpr const char* userLevelAdvance = "userLevelAdvance";
// The career record written when a level is picked (integers).
inline constexpr const char* careerLevelID = "careerLevelID";
inline constexpr const char* careerPrize = "careerPrize";
inline constexpr const char* careerGoalBallance = "careerGoalBallance";
inline constexpr const char* careerAvailableTime = "careerAvailableTime";
inline constexpr const char* availableProducts = "availableProducts";
inline constexpr const char* canUseCandy = "canUseCandy";
// "careerProduct_" + i: the i-th allowed product number (from 1), i from 0.
inline constexpr const char* careerProductPrefix = "careerProduct_";
// "shopItem-" + n: 1 when upgrade-shop item n (from 1) is bought.
inline constexpr const char* shopItemPrefix = "shopItem-";

// Keys of the game's own looks and teaching, beside the keys above (none of those reads them):
// "bestStars_" + level: the best stars (1 to 3) a won career level has earned.
inline constexpr const char* bestStarsPrefix = "bestStars_";
// 1 once the first shift's teaching hand has been followed to the first payment; while it is not
// 1 the next first shift shows the hand (a settings screen clears it to show the hand again).
inline constexpr const char* firstShiftTaught = "firstShiftTaught";
// Set to 0 when a first shift starts teaching; 1 once the hand has shown a customer's drink (a
// side request) and giving a candy to an impatient customer, each the first time it comes up, in
// that shift or a later one. Missing (a store that never had the teaching): never shown.
inline constexpr const char* sideRequestTaught = "sideRequestTaught";
inline constexpr const char* candyTaught = "candyTaught";
// The player's volumes, each a number from 0 (silent) to 1 (full, also when the key is missing):
// a text holding a plain decimal ("0.5") or an integer 0 or 1. The music follows "MusicVolume",
// every other sound "EffectsVolume", from the frame after a write (eng::storedVolume reads them;
// a text that is no decimal counts as 1, a number outside 0..1 is held to it). With "SoundMuted"
// (1 = off, the M key and the sound button) they belong to the shell, not to the keys above.
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* EffectsVolume = "EffectsVolume";
// 1 while the desktop window fills the screen (F11 and the settings screen write it; the window
// follows the store at once).
inline constexpr const char* FullScreen = "FullScreen";
// The two assists of the settings screen, 1 = on; missing or anything else is off, and a store
// without them plays the shift exactly as it always has.
// "Tap to send": a tap on a dispenser, a cooked item, the plate or a drink sends it where a drag
// would take it next.
inline constexpr const char* tapToSend = "tapToSend";
// "Relaxed patience": customers wait half as long again.
inline constexpr const char* relaxedPatience = "relaxedPatience";
// "relaxedStars_" + level: 1 when the best stars of that career level were earned with relaxed
// patience (a mark beside them on the won panel and the career map); a win without it that
// reaches those stars again takes the mark away.
inline constexpr const char* relaxedStarsPrefix = "relaxedStars_";

// "careerProduct_" followed by i in decimal.
inline std::string careerProduct(int i) { return careerProductPrefix + std::to_string(i); }
// "bestStars_" followed by the level in decimal.
inline std::string bestStars(int level) { return bestStarsPrefix + std::to_string(level); }
// "relaxedStars_" followed by the level in decimal.
inline std::string relaxedStars(int level) { return relaxedStarsPrefix + std::to_string(level); }
// "shopItem-" followed by n in decimal.
inline std::string shopItem(int n) { return shopItemPrefix + std::to_string(n); }

// Whether `key` is one of the keys above ("careerProduct_" and "shopItem-" with a number).
inline bool isOwn(const std::string& key) {
    for (const char* k : {PlayerMoney, gameMode, userLevelAdvance, careerLevelID, careerPrize, careerGoalBallance,
                          careerAvailableTime, availableProducts, canUseCandy})
        if (key == k) return true;
    for (const std::string prefix : {careerProductPrefix, shopItemPrefix}) {
        if (key.size() <= prefix.size() || key.size() > prefix.size() + 4 || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (key.find_first_not_of("0123456789", prefix.size()) == std::string::npos) return true;
    }
    return false;
}
}  // namespace prefkey

// The two game modes, as stored under prefkey::gameMode.
namespace mode {
inline constexpr const char* FREEPLAY = "FREEPLAY";
inline constexpr const char* CAREER = "CAREER";
}  // namespace mode

// Object tags the code sets and searches for.
namespace tag {
inline constexpr const char* GameController = "GameController";
inline constexpr const char* customer = "customer";
inline constexpr const char* serverPlate = "serverPlate";
inline constexpr const char* trashbin = "trashbin";
inline constexpr const char* grill = "grill";
inline constexpr const char* coffeeMaker = "coffeeMaker";
inline constexpr const char* ingredient = "ingredient";
inline constexpr const char* rawIngredient = "rawIngredient";
inline constexpr const char* deliveryQueueItem = "deliveryQueueItem";
inline constexpr const char* overburnedIngredient = "overburnedIngredient";
inline constexpr const char* sideRequest = "sideRequest";
inline constexpr const char* rawSideRequest = "rawSideRequest";
inline constexpr const char* deliverySideRequest = "deliverySideRequest";
inline constexpr const char* candy = "candy";
inline constexpr const char* buyMoreCandy = "buyMoreCandy";
inline constexpr const char* deliveryCandy = "deliveryCandy";
inline constexpr const char* ingIcon = "ingIcon";
inline constexpr const char* levelSelectionItem = "levelSelectionItem";
}  // namespace tag

// Screen names the code loads.
namespace screen {
inline constexpr const char* Menu = "Menu-qv";
inline constexpr const char* Game = "Game-qv";
inline constexpr const char* LevelSelection = "LevelSelection-qv";
inline constexpr const char* Shop = "Shop-qv";
inline constexpr const char* BuyCoinPack = "BuyCoinPack-qv";
inline constexpr const char* Settings = "Settings-qv";
inline constexpr const char* MinMenu = "Min menu";
// "C_Level" + level and "M_level" + level.
inline constexpr const char* careerLevelPrefix = "C_Level";
inline constexpr const char* mapLevelPrefix = "M_level";
}  // namespace screen

// Object names of buttons, compared with the object a tap ray hits first.
namespace button {
// Main menu: freeplay, career map, upgrade shop, coin packs.
inline constexpr const char* Button01 = "Button-01";
inline constexpr const char* Button02 = "Button-02";
inline constexpr const char* Button03 = "Button-03";
inline constexpr const char* Button04 = "Button-04";
// Career map paging.
inline constexpr const char* ArrowNext = "ArrowNext";
inline constexpr const char* ArrowPrev = "ArrowPrev";
inline constexpr const char* BackButton = "BackButton";
// Upgrade shop items and coin packs, 1..3.
inline constexpr const char* shopItemPrefix = "shopItem-";
inline constexpr const char* coinPackPrefix = "coinPack-";
// Pause and end-of-shift menu.
inline constexpr const char* PauseBtn = "PauseBtn";
inline constexpr const char* BtnResume = "Btn-Resume";
inline constexpr const char* BtnRestart = "Btn-Restart";
inline constexpr const char* BtnMenu = "Btn-Menu";
inline constexpr const char* EndRestart = "End-Restart";
inline constexpr const char* EndNext = "End-Next";
inline constexpr const char* EndMenu = "End-Menu";
// The pause panel's way to the settings, over the paused shift.
inline constexpr const char* BtnSettings = "Btn-Settings";
}  // namespace button

}  // namespace game
