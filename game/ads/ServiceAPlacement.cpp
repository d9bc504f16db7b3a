#include "game/ads/ServiceAPlacement.h"

#include "engine/Engine.h"
#include "game/ads/AdLog.h"

namespace game::placementA {

namespace {

eng::AdServiceA::Info zoneLine(eng::Engine& e, const char* prefix) {
    return [&e, prefix](const eng::AdInfoA& ad) { adLog(e, prefix + ad.zoneId); };
}

eng::AdServiceA::Error errorLine(eng::Engine& e, const char* prefix) {
    return [&e, prefix](const eng::AdErrorA& err) { adLog(e, prefix + err.message); };
}

}  // namespace

void requestInterstitial(eng::Engine& e, const char* zoneKey, std::optional<std::string>& responseId) {
    adLog(e, interstitialRequestLine);
    // `responseId` is a class's shared static: it outlives the screen that asked.
    std::optional<std::string>* id = &responseId;
    e.services().adA->requestInterstitial(
        e.setting(zoneKey),
        [&e, id](const eng::AdInfoA& ad) {
            adLog(e, "on response " + ad.responseId);
            *id = ad.responseId;
            adLog(e, interstitialSuccessLine);
        },
        errorLine(e, "Error "));
}

void showInterstitial(eng::Engine& e, const std::optional<std::string>& responseId) {
    adLog(e, interstitialShowLine);
    e.services().adA->showInterstitial(responseId, zoneLine(e, "onOpenAd "), zoneLine(e, "onCloseAd "),
                                       errorLine(e, "onError "));
}

void requestRewarded(eng::Engine& e, const char* zoneKey, std::optional<std::string>& responseId) {
    adLog(e, rewardedRequestLine);
    std::optional<std::string>* id = &responseId;
    e.services().adA->requestRewardedVideo(
        e.setting(zoneKey),
        [&e, id](const eng::AdInfoA& ad) {
            adLog(e, "on response " + ad.responseId);
            *id = ad.responseId;
        },
        errorLine(e, "Error "));
}

void showRewarded(eng::Engine& e, const std::optional<std::string>& responseId) {
    adLog(e, rewardedRequestLine);
    // The reward is only written down: a watched video grants the player nothing.
    e.services().adA->showRewardedVideo(responseId, zoneLine(e, "onOpenAd "), zoneLine(e, "onReward "),
                                        zoneLine(e, "onCloseAd "), errorLine(e, "onError "));
}

}  // namespace game::placementA
