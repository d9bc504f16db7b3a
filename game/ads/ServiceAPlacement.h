// The request and show steps that the placements of advertising service A share
// (InterstitialScene, VideoInterstitial, RewardedScene). Each placement keeps its own shared
// response id; the handlers given to the service write only that id and the log.
#pragma once

#include <optional>
#include <string>

namespace eng {
class SceneContext;
}

namespace game::placementA {

// The placements' own log lines; the rewarded placement writes its request line on Show too.
inline constexpr const char* interstitialRequestLine = "Ad service A: requesting an ad for the InterstitialScene placement";
inline constexpr const char* interstitialSuccessLine = "Ad service A: the InterstitialScene request succeeded";
inline constexpr const char* interstitialShowLine = "Ad service A: showing the InterstitialScene placement";
inline constexpr const char* rewardedRequestLine = "Ad service A: requesting an ad for the RewardedScene placement";

// Requests an interstitial of `zoneId`; the answer goes into `responseId`.
void requestInterstitial(eng::SceneContext& engine, const std::string& zoneId, std::optional<std::string>& responseId);
// Shows the interstitial of `responseId` (none included).
void showInterstitial(eng::SceneContext& engine, const std::optional<std::string>& responseId);
// Requests a rewarded video of `zoneId`.
void requestRewarded(eng::SceneContext& engine, const std::string& zoneId, std::optional<std::string>& responseId);
// Shows the rewarded video of `responseId`; watching it grants nothing.
void showRewarded(eng::SceneContext& engine, const std::optional<std::string>& responseId);

}  // namespace game::placementA
