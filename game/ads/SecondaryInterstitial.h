// the first interstitial placement of advertising service B: on its first frame it configures the
// service, prepares an ad and registers a listener; Show shows the ad once it has loaded.
#pragma once

#include <memory>
#include <string>

#include "engine/services/Services.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class SecondaryInterstitial : public eng::ComponentOf<SecondaryInterstitial> {
public:
    // The listener made on the first frame; the service holds it too, for as long as it lives.
    std::shared_ptr<eng::AdListenerB> listener;

    // PLACEMENT_ID: this placement of advertising service B, a setting ("adServiceB.placementId").
    std::string PLACEMENT_ID() const;

    void start() override { Setup(); }
    // The first-frame set-up (scene data may call it again: one more listener each time).
    void Setup();
    // Shows the placement's ad if it has loaded.
    void Show();
    // The interstitial-loaded event: nothing to do. (The listener's own handlers do what these two
    // do without reaching this component, which a screen change may have ended.)
    void OnInterstitialAdLoaded(eng::AdServiceB& caller, const std::string& placementId);
    // The error event: logs the placement and the reason.
    void OnError(eng::AdServiceB& caller, const eng::AdErrorB& error);

    static void fields(eng::FieldList<SecondaryInterstitial>&) {}
};

}  // namespace game
