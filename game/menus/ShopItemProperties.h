// One item for sale in the upgrade shop: its number n (the object is named "shopItem-" + n and
// bought when the store holds "shopItem-" + n = 1), its price in coins and the price display.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class ShopItemProperties : public eng::ComponentOf<ShopItemProperties> {
public:
    // Number of items the shop sells; the shift shows and pays for items 1 to kItems.
    static constexpr int kItems = 3;

    // Item number n, from 1.
    int itemIndex = 0;
    // Price in coins.
    int itemPrice = 0;
    // 3D text showing the price.
    eng::GameObject* priceTag = nullptr;

    void awake() override;

    static void fields(eng::FieldList<ShopItemProperties>& f);
};

}  // namespace game
