#include "game/ads/SecondaryInterstitial.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceBPlacement.h"

namespace game {

std::string SecondaryInterstitial::PLACEMENT_ID() const { return engine().setting(adsetting::placementId); }

void SecondaryInterstitial::Setup() { listener = placementB::setUp(engine(), PLACEMENT_ID()); }

void SecondaryInterstitial::Show() { placementB::show(engine(), PLACEMENT_ID()); }

void SecondaryInterstitial::OnInterstitialAdLoaded(eng::AdServiceB&, const std::string&) {}

void SecondaryInterstitial::OnError(eng::AdServiceB&, const eng::AdErrorB& error) { placementB::logError(engine(), error); }

}  // namespace game
