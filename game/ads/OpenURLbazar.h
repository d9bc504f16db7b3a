// Opens the store page that lists the maker's games, in the store set in whereRateing: the store's app when
// it can, else the store's web site.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/ads/StoreLink.h"

namespace game {

class OpenURLbazar : public eng::ComponentOf<OpenURLbazar> {
public:
    // The stores, numbered as scene data gives them.
    enum class whereRate { bazar = 0, myket = 1 };
    // The store; any other number makes getRateToGame do nothing.
    whereRate whereRateing = whereRate::bazar;

    // Opens the page.
    void getRateToGame();

    static void fields(eng::FieldList<OpenURLbazar>& f);
};

// whereRateing in scene data and in the dump (see readStoreNumber).
void readField(const eng::Json& j, OpenURLbazar::whereRate& v, eng::FieldContext&);
eng::Json writeField(OpenURLbazar::whereRate v);

}  // namespace game
