/*
 * Writes the item's price on its tag at creation, before ShopLooks recolours that text or replaces
 * it in its own start().
 */
#include "game/menus/ShopItemProperties.h"

#include <string>

namespace game {

void ShopItemProperties::fields(eng::FieldList<ShopItemProperties>& f) {
    f.add("itemIndex", &ShopItemProperties::itemIndex);
    f.add("itemPrice", &ShopItemProperties::itemPrice);
    f.add("priceTag", &ShopItemProperties::priceTag);
}

void ShopItemProperties::awake() {
    if (priceTag && priceTag->text()) priceTag->text()->text = std::to_string(itemPrice);
}

}  // namespace game
