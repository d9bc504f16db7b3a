/*
 * Request lends this class's static response id to the shared service A steps, whose answer fills
 * it later; Show passes on whatever it holds.
 */
#include "game/ads/InterstitialScene.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceAPlacement.h"

namespace game {

std::optional<std::string> InterstitialScene::_responseId;

void InterstitialScene::Request() { placementA::requestInterstitial(engine(), adsetting::interstitialZone, _responseId); }

void InterstitialScene::Show() { placementA::showInterstitial(engine(), _responseId); }

}  // namespace game
