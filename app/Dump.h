// The --dump file: the live scene as JSON at the end of a run.
//   {"frame", "screen", "time", "timeScale", "masterVolume", "objects": [...], "statics": {...},
//    "prefs": {...}, "openedUrls": [...]}
// Each object: id, name, tag, active, activeInHierarchy, parent (id or null), position,
// localPosition, euler, localScale, and where present renderer {visible, color, texture,
// textureOffset, material}, text, collider {enabled}, audio {clip, playing}, then its components
// with their fields. Reals are written as the shortest text that reads back the same, so the same
// run gives the same bytes.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace app {

// The dump of the engine's live scene, shared statics and preferences, as JSON text.
std::string dumpScene(eng::Engine& engine);

}  // namespace app
