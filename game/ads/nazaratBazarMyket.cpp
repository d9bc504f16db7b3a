/*
 * Maps the store number to one StoreLink, with this game's id in the deep link and the store's
 * page from storePages as the fallback.
 */
#include "game/ads/nazaratBazarMyket.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"

namespace game {

void nazaratBazarMyket::getRateToGame() {
    const StorePages pages = storePages(engine());
    const std::string id = gameApplicationId;
    if (whereRateing == static_cast<int>(whereRate::bazar))
        openStoreLink(engine(), {"ACTION_EDIT", "bazaar://details?id=" + id, bazaarPackage, pages.bazaarApp});
    else if (whereRateing == static_cast<int>(whereRate::myket))
        openStoreLink(engine(), {"ACTION_VIEW", "myket://comment?id=" + id, "", pages.myketApp});
}

}  // namespace game
