// The second interstitial placement of advertising service A (it logs as the first one does): it asks for an ad on its first frame and shows the last one received when Show is called.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class VideoInterstitial : public eng::ComponentOf<VideoInterstitial> {
public:
    // The response id of the last ad received for this placement, shared by the class and kept
    // across screens; none until the first response arrives.
    static std::optional<std::string> _responseId;

    void start() override { Request(); }
    // Asks the service for a new ad (the first-frame step; scene data may call it again).
    void Request();
    // Shows the ad last received (or, with none, lets the service report that).
    void Show();

    static void fields(eng::FieldList<VideoInterstitial>&) {}
};

}  // namespace game
