/*
 * Turns a pack's scene-data numbers into its two 3D texts once, in start(). An object that is
 * unset or has no text is skipped, and later changes to the numbers do not reach the texts.
 */
#include "game/menus/CoinpackProperties.h"

#include <string>

#include "engine/core/Format.h"

namespace game {

void CoinpackProperties::fields(eng::FieldList<CoinpackProperties>& f) {
    f.add("itemIndex", &CoinpackProperties::itemIndex);
    f.add("itemPrice", &CoinpackProperties::itemPrice);
    f.add("itemValue", &CoinpackProperties::itemValue);
    f.add("nameGo", &CoinpackProperties::nameGo);
    f.add("priceGo", &CoinpackProperties::priceGo);
}

void CoinpackProperties::start() {
    if (nameGo && nameGo->text()) nameGo->text()->text = std::to_string(itemValue) + " Coins";
    if (priceGo && priceGo->text()) priceGo->text()->text = "Buy for $" + eng::formatReal(itemPrice);
}

}  // namespace game
