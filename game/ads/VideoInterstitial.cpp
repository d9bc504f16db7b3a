#include "game/ads/VideoInterstitial.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceAPlacement.h"

namespace game {

std::optional<std::string> VideoInterstitial::_responseId;

std::string VideoInterstitial::ZoneID() const { return engine().setting(adsetting::videoZone); }

void VideoInterstitial::Request() { placementA::requestInterstitial(engine(), ZoneID(), _responseId); }

void VideoInterstitial::Show() { placementA::showInterstitial(engine(), _responseId); }

}  // namespace game
