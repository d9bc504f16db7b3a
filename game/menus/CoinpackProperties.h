// One coin pack's display: the number of coins and the price written on it. What a tap grants is
// fixed by the pack's object name (MoneyController), not by these texts.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CoinpackProperties : public eng::ComponentOf<CoinpackProperties> {
public:
    // Pack number; nothing reads it.
    int itemIndex = 0;
    // Price shown on the pack.
    double itemPrice = 0;
    // Coins shown on the pack.
    int itemValue = 0;
    // 3D texts: "250 Coins", "Buy for $0.99".
    eng::GameObject* nameGo = nullptr;
    eng::GameObject* priceGo = nullptr;

    void start() override;

    static void fields(eng::FieldList<CoinpackProperties>& f);
};

}  // namespace game
