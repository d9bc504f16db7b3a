// The steps that both interstitial placements of advertising service B share
// (SecondaryInterstitial, SecondaryInterstitial2).
#pragma once

#include <memory>
#include <string>

#include "engine/services/Services.h"

namespace eng {
class SceneContext;
}

namespace game::placementB {

inline constexpr const char* startLine = "Start kar mikone";
inline constexpr const char* showLine = "Namaysh ham kar";

// Configures the service, prepares an interstitial for `placementId`,
// makes and registers a listener and returns it (the service keeps it alive as well).
std::shared_ptr<eng::AdListenerB> setUp(eng::SceneContext& engine, const std::string& placementId);
// Shows the placement's interstitial when the service has it loaded.
void show(eng::SceneContext& engine, const std::string& placementId);
// The error event's log line, with the placement id the service put into the error.
void logError(eng::SceneContext& engine, const eng::AdErrorB& error);

}  // namespace game::placementB
