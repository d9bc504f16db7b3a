// Opens this game's rating and comment page in the store set in whereRateing: the store's app when
// it can, else the store's web site.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/ads/StoreLink.h"

namespace game {

class nazaratBazarMyket : public eng::ComponentOf<nazaratBazarMyket> {
public:
    // The stores, numbered as scene data gives them.
    enum class whereRate { bazar = 0, myket = 1 };
    // The store; any other number makes getRateToGame do nothing.
    whereRate whereRateing = whereRate::bazar;

    // Opens the page.
    void getRateToGame();

    static void fields(eng::FieldList<nazaratBazarMyket>& f);
};

// whereRateing in scene data and in the dump (see readStoreNumber).
void readField(const eng::Json& j, nazaratBazarMyket::whereRate& v, eng::FieldContext&);
eng::Json writeField(nazaratBazarMyket::whereRate v);

}  // namespace game
