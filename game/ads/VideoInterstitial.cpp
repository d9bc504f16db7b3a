/*
 * Lends one class-wide response id to service A's shared steps: Request passes it with the video
 * zone, Show passes it again.
 */
#include "game/ads/VideoInterstitial.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceAPlacement.h"

namespace game {

std::optional<std::string> VideoInterstitial::_responseId;

void VideoInterstitial::Request() { placementA::requestInterstitial(engine(), adsetting::videoZone, _responseId); }

void VideoInterstitial::Show() { placementA::showInterstitial(engine(), _responseId); }

}  // namespace game
