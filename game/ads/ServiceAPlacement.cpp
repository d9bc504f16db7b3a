/*
 * Sends ad requests and show calls to service A and turns its answers into log lines. A request
 * returns before its answer need have arrived; the response handler then stores the id through a
 * pointer to the caller's variable, and a later show passes that id back. The handlers hold the
 * engine and that variable but no component, so both must outlive the service's use of them.
 */
#include "game/ads/ServiceAPlacement.h"

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/ads/AdLog.h"

namespace game::placementA {

namespace {

eng::AdServiceA::Info zoneLine(eng::SceneContext& e, const char* prefix) {
    // prefix is kept as a bare pointer, so callers must pass text that lasts, such as the string
    // literals used below.
    return [&e, prefix](const eng::AdInfoA& ad) { adLog(e, prefix + ad.zoneId); };
}

eng::AdServiceA::Error errorLine(eng::SceneContext& e, const char* prefix) {
    return [&e, prefix](const eng::AdErrorA& err) { adLog(e, prefix + err.message); };
}

}  // namespace

void requestInterstitial(eng::SceneContext& e, const std::string& zoneId, std::optional<std::string>& responseId) {
    adLog(e, interstitialRequestLine);
    // `responseId` is a class's shared static: it outlives the screen that asked.
    std::optional<std::string>* id = &responseId;
    // Each response overwrites the id, so after "r1" and then "r2" a show passes "r2". An error
    // only writes a log line and leaves the earlier id in place.
    e.services().adA->requestInterstitial(
        zoneId,
        [&e, id](const eng::AdInfoA& ad) {
            adLog(e, "on response " + ad.responseId);
            *id = ad.responseId;
            adLog(e, interstitialSuccessLine);
        },
        errorLine(e, "Error "));
}

void showInterstitial(eng::SceneContext& e, const std::optional<std::string>& responseId) {
    adLog(e, interstitialShowLine);
    // An empty id is passed on unchanged, with no test here.
    e.services().adA->showInterstitial(responseId, zoneLine(e, "onOpenAd "), zoneLine(e, "onCloseAd "),
                                       errorLine(e, "onError "));
}

void requestRewarded(eng::SceneContext& e, const std::string& zoneId, std::optional<std::string>& responseId) {
    adLog(e, rewardedRequestLine);
    std::optional<std::string>* id = &responseId;
    // Unlike the interstitial request, a response here writes no separate success line.
    e.services().adA->requestRewardedVideo(
        zoneId,
        [&e, id](const eng::AdInfoA& ad) {
            adLog(e, "on response " + ad.responseId);
            *id = ad.responseId;
        },
        errorLine(e, "Error "));
}

void showRewarded(eng::SceneContext& e, const std::optional<std::string>& responseId) {
    adLog(e, rewardedRequestLine);
    // The reward is only written down: a watched video grants the player nothing.
    e.services().adA->showRewardedVideo(responseId, zoneLine(e, "onOpenAd "), zoneLine(e, "onReward "),
                                        zoneLine(e, "onCloseAd "), errorLine(e, "onError "));
}

}  // namespace game::placementA
