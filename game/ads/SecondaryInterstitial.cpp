/*
 * Forwards to the shared service B steps and keeps the listener they return. A repeated Setup
 * replaces the pointer held here, while the earlier listener stays registered with the service.
 */
#include "game/ads/SecondaryInterstitial.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceBPlacement.h"

namespace game {

void SecondaryInterstitial::Setup() { listener = placementB::setUp(engine(), adsetting::placementId); }

void SecondaryInterstitial::Show() { placementB::show(engine(), adsetting::placementId); }

void SecondaryInterstitial::OnInterstitialAdLoaded(eng::AdServiceB&, const std::string&) {}

void SecondaryInterstitial::OnError(eng::AdServiceB&, const eng::AdErrorB& error) { placementB::logError(engine(), error); }

}  // namespace game
