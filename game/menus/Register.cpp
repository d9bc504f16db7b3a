/*
 * Makes the menu components known to the registry under the names scene data uses, with the
 * operations it can bind and the checks run on loaded data. Each check gets a list of components
 * of one type and stops at the first problem, returning the component's index in that list, the
 * field and a message, or nullopt when nothing is wrong. registerMenus is the one entry point and
 * ties the checks to their types.
 */
#include <functional>
#include <set>
#include <string>

#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/common/Vocabulary.h"
#include "game/menus/BackButton.h"
#include "game/menus/CareerLevelSetup.h"
#include "game/menus/CareerMapLooks.h"
#include "game/menus/CareerMapManager.h"
#include "game/menus/RefusalNote.h"
#include "game/menus/ShopLooks.h"
#include "game/menus/CoinpackProperties.h"
#include "game/menus/MenuController.h"
#include "game/menus/MoneyController.h"
#include "game/menus/Navigation.h"
#include "game/menus/ShopController.h"
#include "game/menus/ShopItemProperties.h"

namespace game {

namespace {

using Problem = std::optional<eng::LoadProblem>;

// Levels that would charge the player for nothing or could not be played are refused at load:
// numbers 1 to 24 and each once, at least one product and each a product of the menu (the
// template "product-" + number the customers order from), a time of at least 1 second, a goal of
// at least 1 and no negative prize.
Problem checkLevels(const std::vector<const CareerLevelSetup*>& levels, const eng::FieldContext& ctx) {
    // Level numbers met so far. insert reports false for a number already present, so of two
    // levels with the same number the later one in the list is named in the problem.
    std::set<int> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        const CareerLevelSetup& l = *levels[i];
        if (l.levelID < 1 || l.levelID > CareerLevelSetup::kLevels)
            return eng::LoadProblem{i, "levelID", "expected a level number from 1 to " + std::to_string(CareerLevelSetup::kLevels)};
        if (!seen.insert(l.levelID).second)
            return eng::LoadProblem{i, "levelID", "level " + std::to_string(l.levelID) + " is defined twice"};
        if (l.availableProducts.empty()) return eng::LoadProblem{i, "availableProducts", "a level needs at least one product"};
        // k counts from 0 and goes into the message as it is, so "entry 0" is the first product of
        // the level.
        for (size_t k = 0; k < l.availableProducts.size(); ++k) {
            const int p = l.availableProducts[k];
            // The order matters: numbers below 1 are turned down without a lookup, and
            // objectTemplate is tested before it is called because calling an empty function would
            // throw. Without a lookup no product counts as being on the menu, so the level is
            // refused.
            const bool onMenu = p >= 1 && ctx.objectTemplate && ctx.objectTemplate("product-" + std::to_string(p));
            if (!onMenu)
                return eng::LoadProblem{i, "availableProducts",
                                        "entry " + std::to_string(k) + ": no product " + std::to_string(p) + " on the menu"};
        }
        if (l.careerAvailableTime < 1) return eng::LoadProblem{i, "careerAvailableTime", "expected at least 1 second"};
        if (l.careerGoalBallance < 1) return eng::LoadProblem{i, "careerGoalBallance", "expected a goal of at least 1"};
        // Unlike the time and the goal, 0 is accepted here: a level may pay no prize.
        if (l.levelPrize < 0) return eng::LoadProblem{i, "levelPrize", "expected a prize of 0 or more"};
    }
    return std::nullopt;
}

// A shop item is sold under its object name "shopItem-" + n and bought under its itemIndex: the
// two must agree, n from 1 to 3, and the price may not be negative.
Problem checkShopItems(const std::vector<const ShopItemProperties*>& items, const eng::FieldContext&) {
    for (size_t i = 0; i < items.size(); ++i) {
        const ShopItemProperties& item = *items[i];
        const int n = item.itemIndex;
        // Tested before the name, so an item number out of range is reported as such and not as a
        // wrongly named object.
        if (n < 1 || n > ShopItemProperties::kItems)
            return eng::LoadProblem{i, "itemIndex", "expected an item number from 1 to " + std::to_string(ShopItemProperties::kItems)};
        const std::string name = button::shopItemPrefix + std::to_string(n);
        // Compares the whole name: item 2 on the object "shopItem-3" is refused, and so is item 2
        // on "shopItem-2b".
        if (item.gameObject().name() != name)
            return eng::LoadProblem{i, "itemIndex", "item " + std::to_string(n) + " must be the object named " + name};
        if (item.itemPrice < 0) return eng::LoadProblem{i, "itemPrice", "expected a price of 0 or more"};
    }
    return std::nullopt;
}

// The screen a navigation component loads must exist; a field the scene data left out names none.
template <class T>
Problem checkScreens(const std::vector<const T*>& all, const eng::FieldContext& ctx, const std::string& field,
                     const std::function<std::string(const T&)>& screenOf) {
    // requireScreen reports a missing screen by throwing, while a check has to return its problem.
    // The catch turns the one into the other and adds the index and field, which the exception
    // does not carry; exceptions of other types pass through.
    for (size_t i = 0; i < all.size(); ++i) {
        try {
            // The name is built from what the component holds now, defaults included: a
            // levelsSelection with no level in its data still has 0, so "C_Level0" is asked for
            // and refused unless that screen exists.
            eng::requireScreen(screenOf(*all[i]), ctx);
        } catch (const eng::FieldError& e) {
            return eng::LoadProblem{i, field, e.what()};
        }
    }
    return std::nullopt;
}

}  // namespace

// The strings, not the C++ class names, are what scene data refers to: changing one cuts off the
// scene files that use it, while a class can be renamed freely if its string stays.
void registerMenus(eng::Registry& registry) {
    registry.add<MenuController>("MenuController");
    registry.add<RefusalNote>("RefusalNote");
    registry.add<CareerMapLooks>("CareerMapLooks");
    registry.add<ShopLooks>("ShopLooks");
    registry.add<CareerMapManager>("CareerMapManager");
    // Checked as a list, because a number used twice cannot be seen from one level alone.
    registry.add<CareerLevelSetup>("CareerLevelSetup").check(checkLevels);
    registry.add<ShopController>("ShopController");
    registry.add<ShopItemProperties>("ShopItemProperties").check(checkShopItems);
    registry.add<MoneyController>("MoneyController");
    registry.add<CoinpackProperties>("CoinpackProperties");
    registry.add<BackButton>("BackButton").check([](const std::vector<const BackButton*>& all, const eng::FieldContext& ctx) {
        // T has to be written out: the compiler cannot deduce it from a lambda passed where a
        // std::function is expected. "backTo" only labels the problem, and the lambda is what
        // reads the field.
        return checkScreens<BackButton>(all, ctx, "backTo", [](const BackButton& b) { return b.backTo; });
    });
    // An operation's name need only be unique within its component: three types here register an
    // "OpenScene" of their own.
    registry.add<backToMenu>("backToMenu").op("OpenScene", &backToMenu::OpenScene);
    registry.add<canvasOpener>("canvasOpener").op("OpenCanvas", &canvasOpener::OpenCanvas).op("hideCanvas", &canvasOpener::hideCanvas);
    registry.add<exitgame>("exitgame").op("Exit", &exitgame::Exit);
    registry.add<QuitButton>("QuitButton");
    registry.add<levelsSelection>("levelsSelection")
        .op("OpenScene", &levelsSelection::OpenScene)
        .check([](const std::vector<const levelsSelection*>& all, const eng::FieldContext& ctx) {
            return checkScreens<levelsSelection>(all, ctx, "level", [](const levelsSelection& l) {
                // Must build the same name as levelsSelection::OpenScene, "C_Level3" for level 3;
                // if the two drift apart, the check approves a screen other than the one loaded.
                return screen::careerLevelPrefix + std::to_string(l.level);
            });
        });
    registry.add<MlevelSelector>("MlevelSelector")
        .op("OpenScene", &MlevelSelector::OpenScene)
        .check([](const std::vector<const MlevelSelector*>& all, const eng::FieldContext& ctx) {
            return checkScreens<MlevelSelector>(all, ctx, "level", [](const MlevelSelector& l) {
                // Tied in the same way to MlevelSelector::OpenScene, with the map's own prefix:
                // level 3 gives "M_level3".
                return screen::mapLevelPrefix + std::to_string(l.level);
            });
        });
    registry.add<panelOpener>("panelOpener").op("OpenPanel", &panelOpener::OpenPanel).op("hidePanel", &panelOpener::hidePanel);

    // A static member belongs to no single object, so it is registered by itself under a dotted
    // name instead of among a component's fields.
    registry.addShared("CareerMapManager.userLevelAdvance", CareerMapManager::userLevelAdvance, 0);
}

}  // namespace game
