// The ad placements scene data places on screens: one implementation per advertising service,
// and each placement a kind of it with its registered name, its setting and, for service A, its
// response id shared by the class.
//
// Service A (InterstitialScene, VideoInterstitial, RewardedScene): asks for an ad on its first
// frame (Request) and shows the last one received when Show is called (with none, the service
// reports that). The reward of a rewarded video is only logged: the player is granted nothing.
// The zone is a setting: "adServiceA.interstitialZone", "adServiceA.videoZone",
// "adServiceA.rewardedZone".
//
// Service B (SecondaryInterstitial, SecondaryInterstitial2): on its first frame it configures the
// service, prepares an ad and registers a listener (Setup; called again, one more listener each
// time); Show shows the ad once it has loaded. The placement is a setting: "adServiceB.placementId",
// "adServiceB.placementId2".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneContext.h"
#include "engine/services/Services.h"
#include "game/ads/AdSettings.h"
#include "game/ads/ServiceAPlacement.h"
#include "game/ads/ServiceBPlacement.h"

namespace game {

// A placement of advertising service A. `Kind` names its zone setting and whether it is a rewarded
// video; each kind is a class of its own, with its own shared response id.
template <class Kind>
class ServiceAPlacementOf : public eng::ComponentOf<ServiceAPlacementOf<Kind>> {
public:
    // The response id of the last ad received for this placement, shared by the class and kept
    // across screens; none until the first response arrives.
    inline static std::optional<std::string> _responseId;

    // ZoneID: this placement's zone of advertising service A, a setting.
    std::string ZoneID() const { return this->engine().setting(Kind::zoneSetting); }

    void start() override { Request(); }
    // Asks the service for a new ad (the first-frame step; scene data may call it again).
    void Request() {
        if constexpr (Kind::rewarded) placementA::requestRewarded(this->engine(), ZoneID(), _responseId);
        else placementA::requestInterstitial(this->engine(), ZoneID(), _responseId);
    }
    // Shows the ad last received (or, with none, lets the service report that).
    void Show() {
        if constexpr (Kind::rewarded) placementA::showRewarded(this->engine(), _responseId);
        else placementA::showInterstitial(this->engine(), _responseId);
    }

    static void fields(eng::FieldList<ServiceAPlacementOf>&) {}
};

// An interstitial placement of advertising service B; `Kind` names its placement setting.
template <class Kind>
class ServiceBPlacementOf : public eng::ComponentOf<ServiceBPlacementOf<Kind>> {
public:
    // The listener made on the first frame; the service holds it too, for as long as it lives.
    std::shared_ptr<eng::AdListenerB> listener;

    // PLACEMENT_ID: this placement of advertising service B, a setting.
    std::string PLACEMENT_ID() const { return this->engine().setting(Kind::placementSetting); }

    void start() override { Setup(); }
    // The first-frame set-up (scene data may call it again: one more listener each time).
    void Setup() { listener = placementB::setUp(this->engine(), PLACEMENT_ID()); }
    // Shows the placement's ad if it has loaded.
    void Show() { placementB::show(this->engine(), PLACEMENT_ID()); }
    // The interstitial-loaded event: nothing to do. (The listener's own handlers do what these two
    // do without reaching this component, which a screen change may have ended.)
    void OnInterstitialAdLoaded(eng::AdServiceB&, const std::string&) {}
    // The error event: logs the placement and the reason.
    void OnError(eng::AdServiceB&, const eng::AdErrorB& error) { placementB::logError(this->engine(), error); }

    static void fields(eng::FieldList<ServiceBPlacementOf>&) {}
};

namespace placement {
struct Interstitial {
    static constexpr const char* zoneSetting = adsetting::interstitialZone;
    static constexpr bool rewarded = false;
};
struct Video {
    static constexpr const char* zoneSetting = adsetting::videoZone;
    static constexpr bool rewarded = false;
};
struct Rewarded {
    static constexpr const char* zoneSetting = adsetting::rewardedZone;
    static constexpr bool rewarded = true;
};
struct SecondaryFirst {
    static constexpr const char* placementSetting = adsetting::placementId;
};
struct SecondarySecond {
    static constexpr const char* placementSetting = adsetting::placementId2;
};
}  // namespace placement

// The first interstitial placement of advertising service A.
using InterstitialScene = ServiceAPlacementOf<placement::Interstitial>;
// The second interstitial placement of advertising service A (it logs as the first one does).
using VideoInterstitial = ServiceAPlacementOf<placement::Video>;
// The rewarded-video placement of advertising service A.
using RewardedScene = ServiceAPlacementOf<placement::Rewarded>;
// The first interstitial placement of advertising service B.
using SecondaryInterstitial = ServiceBPlacementOf<placement::SecondaryFirst>;
// The second interstitial placement of advertising service B.
using SecondaryInterstitial2 = ServiceBPlacementOf<placement::SecondarySecond>;

}  // namespace game
