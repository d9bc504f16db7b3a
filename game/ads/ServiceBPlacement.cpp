#include "game/ads/ServiceBPlacement.h"

#include "engine/Engine.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSettings.h"

namespace game::placementB {

std::shared_ptr<eng::AdListenerB> setUp(eng::Engine& e, const char* placementKey) {
    eng::AdServiceB& service = *e.services().adB;
    service.configure(e.setting(adsetting::appIdB));
    service.prepareInterstitial(e.setting(placementKey));
    std::shared_ptr<eng::AdListenerB> listener = service.createListener();
    // The listener outlives this screen inside the service: its handlers reach only the log.
    listener->onError.push_back([&e](eng::AdServiceB&, const eng::AdErrorB& error) { logError(e, error); });
    listener->onInterstitialLoaded.push_back([](eng::AdServiceB&, const std::string&) {});
    service.addListener(listener);
    adLog(e, startLine);
    return listener;
}

void show(eng::Engine& e, const char* placementKey) {
    adLog(e, showLine);
    eng::AdServiceB& service = *e.services().adB;
    const std::string placement = e.setting(placementKey);
    if (service.isLoaded(placement)) service.show(placement);
}

void logError(eng::Engine& e, const eng::AdErrorB& error) {
    adLog(e, "placement: " + error.placementId + " error: " + error.reason);
}

}  // namespace game::placementB
