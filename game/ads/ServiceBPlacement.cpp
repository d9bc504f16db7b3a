/*
 * Sets up service B for a placement and shows its ad when one is ready. setUp configures the
 * service before preparing the ad, and show later asks the service itself whether that ad has
 * loaded, so no loaded flag is kept here.
 */
#include "game/ads/ServiceBPlacement.h"

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSettings.h"

namespace game::placementB {

std::shared_ptr<eng::AdListenerB> setUp(eng::SceneContext& e, const std::string& placementId) {
    eng::AdServiceB& service = *e.services().adB;
    service.configure(e.setting(adsetting::appIdB));
    service.prepareInterstitial(placementId);
    std::shared_ptr<eng::AdListenerB> listener = service.createListener();
    // The listener outlives this screen inside the service: its handlers reach only the log.
    listener->onError.push_back([&e](eng::AdServiceB&, const eng::AdErrorB& error) { logError(e, error); });
    // Nothing to record on loading, because show asks isLoaded at the moment it is called.
    listener->onInterstitialLoaded.push_back([](eng::AdServiceB&, const std::string&) {});
    service.addListener(listener);
    adLog(e, startLine);
    return listener;
}

void show(eng::SceneContext& e, const std::string& placementId) {
    adLog(e, showLine);
    eng::AdServiceB& service = *e.services().adB;
    // If the ad has not loaded, the call ends with just its log line; nothing is queued for later.
    if (service.isLoaded(placementId)) service.show(placementId);
}

void logError(eng::SceneContext& e, const eng::AdErrorB& error) {
    adLog(e, "placement: " + error.placementId + " error: " + error.reason);
}

}  // namespace game::placementB
