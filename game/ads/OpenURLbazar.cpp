#include "game/ads/OpenURLbazar.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"

namespace game {

void readField(const eng::Json& j, OpenURLbazar::whereRate& v, eng::FieldContext&) {
    v = static_cast<OpenURLbazar::whereRate>(readStoreNumber(j));
}

eng::Json writeField(OpenURLbazar::whereRate v) { return writeStoreNumber(static_cast<int>(v)); }

void OpenURLbazar::fields(eng::FieldList<OpenURLbazar>& f) { f.add("whereRateing", &OpenURLbazar::whereRateing); }

void OpenURLbazar::getRateToGame() {
    const StorePages pages = storePages(engine());
    if (whereRateing == whereRate::bazar) {
        // The developer id is a number, written in decimal, and the link is built before the intent.
        const std::string link =
            "bazaar://collection?slug=by_author&aid=" + std::to_string(std::stoll(engine().setting(adsetting::bazaarDeveloperId)));
        openStoreLink(engine(), {"ACTION_VIEW", link, bazaarPackage, pages.bazaarDeveloper});
    } else if (whereRateing == whereRate::myket) {
        openStoreLink(engine(), {"ACTION_VIEW", std::string("myket://developer/") + myketMakerApplicationId, "",
                                 pages.myketDeveloper});
    }
}

}  // namespace game
