// Opens this game's rating and comment page in the store set in whereRateing: the store's app when
// it can, else the store's web site.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/ads/StoreLink.h"

namespace game {

class nazaratBazarMyket : public eng::ComponentOf<nazaratBazarMyket> {
public:
    // The store: 0 Bazaar, 1 Myket; any other number makes getRateToGame do nothing.
    int whereRateing = static_cast<int>(whereRate::bazar);

    // Opens the page.
    void getRateToGame();

    static void fields(eng::FieldList<nazaratBazarMyket>& f) { f.add("whereRateing", &nazaratBazarMyket::whereRateing); }
};

}  // namespace game
