#include "game/ads/OpenURLbazar.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"

namespace game {

void OpenURLbazar::getRateToGame() {
    const StorePages pages = storePages(engine());
    if (whereRateing == static_cast<int>(whereRate::bazar)) {
        // The developer id is a number, written in decimal, and the link is built before the intent.
        const std::string link =
            "bazaar://collection?slug=by_author&aid=" + std::to_string(std::stoll(engine().setting(adsetting::bazaarDeveloperId)));
        openStoreLink(engine(), {"ACTION_VIEW", link, bazaarPackage, pages.bazaarDeveloper});
    } else if (whereRateing == static_cast<int>(whereRate::myket)) {
        openStoreLink(engine(), {"ACTION_VIEW", std::string("myket://developer/") + myketMakerApplicationId, "",
                                 pages.myketDeveloper});
    }
}

}  // namespace game
