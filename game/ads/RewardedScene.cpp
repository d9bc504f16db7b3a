/*
 * Requests and shows rewarded videos through the shared service A steps, with a response id
 * separate from the interstitial placements' ids.
 */
#include "game/ads/RewardedScene.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceAPlacement.h"

namespace game {

std::optional<std::string> RewardedScene::_responseId;

void RewardedScene::Request() { placementA::requestRewarded(engine(), adsetting::rewardedZone, _responseId); }

void RewardedScene::Show() { placementA::showRewarded(engine(), _responseId); }

}  // namespace game
