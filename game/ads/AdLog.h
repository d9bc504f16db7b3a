// What the ad components' answer handlers may touch: the debug log, through the engine, which
// outlives every screen. A handler never reaches a component, which a screen change may have ended.
#pragma once

#include <string>

#include "engine/scene/SceneContext.h"

namespace game {

// Writes one debug log line in the current frame.
inline void adLog(eng::SceneContext& engine, const std::string& line) { engine.log().write(engine.time().frame, line); }

}  // namespace game
