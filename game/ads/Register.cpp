/*
 * Makes the ad components known to the registry under text names, together with the operations
 * that can be called on them by name. It also hands over the state that lives in class statics,
 * outside any component instance, and the check of the ad settings. A new operation or static in
 * this folder needs an entry here as well as its own code.
 */
#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AfterShiftAd.h"
#include "game/ads/FirstScene.h"
#include "game/ads/OpenURLbazar.h"
#include "game/ads/Placements.h"
#include "game/ads/nazaratBazarMyket.h"

namespace game {

namespace {

// A response id in the dump: null until the first response.
void addResponseId(eng::Registry& registry, const std::string& name, std::optional<std::string>& id) {
    // The lambda keeps a reference, so id must outlive the registry's use of it; the callers pass
    // class statics, which last as long as the program.
    registry.addStatic(name, [&id] { return id ? eng::Json(*id) : eng::Json(nullptr); });
    // Back to none, so that an ad received in one run is not shown in the next.
    registry.addRunReset([&id] { id.reset(); });
}

}  // namespace

void registerAds(eng::Registry& registry) {
    registry.add<FirstScene>("FirstScene").op("ChangeScenes", &FirstScene::ChangeScenes);
    registry.add<InterstitialScene>("InterstitialScene")
        .op("Request", &InterstitialScene::Request)
        .op("Show", &InterstitialScene::Show);
    registry.add<VideoInterstitial>("VideoInterstitial")
        .op("Request", &VideoInterstitial::Request)
        .op("Show", &VideoInterstitial::Show);
    registry.add<RewardedScene>("RewardedScene").op("Request", &RewardedScene::Request).op("Show", &RewardedScene::Show);
    registry.add<SecondaryInterstitial>("SecondaryInterstitial")
        .op("Setup", &SecondaryInterstitial::Setup)
        .op("Show", &SecondaryInterstitial::Show);
    registry.add<SecondaryInterstitial2>("SecondaryInterstitial2")
        .op("Setup", &SecondaryInterstitial2::Setup)
        .op("Show", &SecondaryInterstitial2::Show);
    registry.add<nazaratBazarMyket>("nazaratBazarMyket").op("getRateToGame", &nazaratBazarMyket::getRateToGame);
    registry.add<OpenURLbazar>("OpenURLbazar").op("getRateToGame", &OpenURLbazar::getRateToGame);
    // No operation is listed: this component acts only through its start and update.
    registry.add<AfterShiftAd>("AfterShiftAd");

    addResponseId(registry, "InterstitialScene._responseId", InterstitialScene::_responseId);
    addResponseId(registry, "VideoInterstitial._responseId", VideoInterstitial::_responseId);
    addResponseId(registry, "RewardedScene._responseId", RewardedScene::_responseId);
    registry.addShared("AfterShiftAd.pending", AfterShiftAd::pending, false);

    // The function is handed over, not called, so no setting is read during registration.
    registry.addSettingsCheck(checkAdSettings);
}

}  // namespace game
