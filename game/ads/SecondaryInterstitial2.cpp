/*
 * Runs the same shared service B steps as the first placement, under its own placement key. It has
 * a separate listener, so setting up one placement leaves the other's pointer alone.
 */
#include "game/ads/SecondaryInterstitial2.h"

#include "engine/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceBPlacement.h"

namespace game {

void SecondaryInterstitial2::Setup() { listener = placementB::setUp(engine(), adsetting::placementId2); }

void SecondaryInterstitial2::Show() { placementB::show(engine(), adsetting::placementId2); }

void SecondaryInterstitial2::OnInterstitialAdLoaded(eng::AdServiceB&, const std::string&) {}

void SecondaryInterstitial2::OnError(eng::AdServiceB&, const eng::AdErrorB& error) { placementB::logError(engine(), error); }

}  // namespace game
