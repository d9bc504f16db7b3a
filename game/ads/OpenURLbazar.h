// Opens the store page that lists the maker's games, in the store set in whereRateing: the store's app when
// it can, else the store's web site.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/ads/StoreLink.h"

namespace game {

class OpenURLbazar : public eng::ComponentOf<OpenURLbazar> {
public:
    // The store: 0 Bazaar, 1 Myket; any other number makes getRateToGame do nothing.
    int whereRateing = static_cast<int>(whereRate::bazar);

    // Opens the page.
    void getRateToGame();

    static void fields(eng::FieldList<OpenURLbazar>& f) { f.add("whereRateing", &OpenURLbazar::whereRateing); }
};

}  // namespace game
