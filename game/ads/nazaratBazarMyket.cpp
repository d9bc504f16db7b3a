#include "game/ads/nazaratBazarMyket.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"

namespace game {

void readField(const eng::Json& j, nazaratBazarMyket::whereRate& v, eng::FieldContext&) {
    v = static_cast<nazaratBazarMyket::whereRate>(readStoreNumber(j));
}

eng::Json writeField(nazaratBazarMyket::whereRate v) { return writeStoreNumber(static_cast<int>(v)); }

void nazaratBazarMyket::fields(eng::FieldList<nazaratBazarMyket>& f) {
    f.add("whereRateing", &nazaratBazarMyket::whereRateing);
}

void nazaratBazarMyket::getRateToGame() {
    const StorePages pages = storePages(engine());
    const std::string id = gameApplicationId;
    if (whereRateing == whereRate::bazar)
        openStoreLink(engine(), {"ACTION_EDIT", "bazaar://details?id=" + id, bazaarPackage, pages.bazaarApp});
    else if (whereRateing == whereRate::myket)
        openStoreLink(engine(), {"ACTION_VIEW", "myket://comment?id=" + id, "", pages.myketApp});
}

}  // namespace game
