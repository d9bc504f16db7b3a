/*
 * Turns a StoreLink into an Android intent and starts it, with the web page as the answer to every
 * failure. The number functions mirror each other, so "myket" reads as 1 and 1 writes as "myket".
 */
#include "game/ads/StoreLink.h"

#include "engine/Engine.h"
#include "engine/services/Services.h"

namespace game {

namespace {

bool startIntent(eng::AndroidBridge& bridge, const StoreLink& l) {
    std::unique_ptr<eng::AndroidBridge::Intent> intent = bridge.newIntent();
    if (!intent) return false;
    if (!intent->setAction(l.action)) return false;
    if (!intent->setData(l.link)) return false;
    // An empty package is skipped, which leaves the choice of app to Android.
    if (!l.package.empty() && !intent->setPackage(l.package)) return false;
    return bridge.startActivity(*intent);
}

}  // namespace

int readStoreNumber(const eng::Json& j) {
    if (j == "bazar") return 0;
    if (j == "myket") return 1;
    int v = 0;
    eng::FieldContext none;
    // Any other name, and a fraction such as 1.5, ends in the throw.
    if (j.is_number_integer()) eng::readField(j, v, none);
    else throw eng::FieldError("expected \"bazar\", \"myket\" or a store number");
    return v;
}

eng::Json writeStoreNumber(int store) {
    if (store == 0) return "bazar";
    if (store == 1) return "myket";
    return store;
}

void openStoreLink(eng::SceneContext& engine, const StoreLink& link) {
    eng::AndroidBridge* bridge = engine.services().android.get();
    bool opened = false;
    // Any failure of the intent path, thrown ones included, is answered by the web page.
    try {
        // A null bridge gives false at once, so the page opens without an intent being tried.
        opened = bridge && startIntent(*bridge, link);
    } catch (...) {
        opened = false;
    }
    if (!opened) engine.openUrl(link.webPage);
}

}  // namespace game
