#include "game/ads/StoreLink.h"

#include "engine/Engine.h"

namespace game {

namespace {

bool startIntent(eng::AndroidBridge& bridge, const StoreLink& l) {
    std::unique_ptr<eng::AndroidBridge::Intent> intent = bridge.newIntent();
    if (!intent) return false;
    if (!intent->setAction(l.action)) return false;
    if (!intent->setData(l.link)) return false;
    if (!l.package.empty() && !intent->setPackage(l.package)) return false;
    return bridge.startActivity(*intent);
}

}  // namespace

void openStoreLink(eng::Engine& engine, const StoreLink& link) {
    eng::AndroidBridge* bridge = engine.services().android.get();
    if (bridge && startIntent(*bridge, link)) return;
    engine.openUrl(link.webPage);
}

}  // namespace game
