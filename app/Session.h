// A game in this process on any backend: what the command line runs and what tests and
// benchmarks drive. The session builds the registry (the bindings plus the types the caller
// registers), the engine, the preference store and the input script, then loads the first screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/audio/Music.h"
#include "engine/platform/Platform.h"

namespace eng {
class Registry;
}  // namespace eng

namespace app {

// Adds the component types, operations and shared statics scene data may name.
using RegisterTypes = std::function<void(eng::Registry&)>;

// The content folder, the asset root and the window's icon that the game finds from its own
// folder: installed, the install layout's data folder (share/tavernola, or share/games/tavernola
// in Debian's games layout) relative to the program; in a build folder, its "content" link and
// "data" folder. Neither there: all empty, `missing` names the folder looked for.
struct DataDirs {
    std::string content;
    std::string assets;
    std::string icon;
    std::string missing;
};
DataDirs findDataDirs();
// The content folder found beside the program; throws eng::EngineError naming what is missing.
std::string defaultContentDir();

// The store key that remembers the player's mute between runs.
inline constexpr const char* kMutedKey = "SoundMuted";
// The store keys of the player's volumes (game/common/Vocabulary.h lists them with the others).
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";

// A volume kept in the store (engine/audio/Music.h says the format).
using eng::storedVolume;

// The headless backend the options describe: their frame time and screen size; without
// --headless (playing, until the window exists) it keeps the save in the desktop's file.
std::unique_ptr<eng::Platform> headlessBackend(const Options& options);

class Session {
public:
    // On the headless backend the options describe (frame time, screen size). Throws
    // eng::EngineError with a one-line message on bad content, prefs or input files.
    Session(const Options& options, const RegisterTypes& registerTypes);
    // On the given backend; the options' frame time and size are then the backend's business.
    Session(const Options& options, const RegisterTypes& registerTypes, std::unique_ptr<eng::Platform> backend);
    ~Session();
    // One frame on any backend: the engine's step, then the backend's notes into the log, then the
    // player's keys where there is a player (a backend that shows frames): M mutes and unmutes,
    // and the store remembers it under "SoundMuted" for the next run. The sound follows the
    // store's mute and volumes every frame, so a settings screen's change is heard at once.
    void frame();
    // Runs `n` frames; stops early once the game asked to quit.
    void run(long long n);
    eng::Engine& engine() { return *engine_; }
    eng::Platform& platform() { return *platform_; }
    // The dump of the live scene as JSON text (what --dump writes).
    std::string dump();
    // Every log line so far as FRAME<TAB>TEXT lines (what --log writes).
    std::string logText() const;

private:
    // The engine's mute and volumes from the store.
    void followSoundSettings();

    Options options_;
    std::unique_ptr<eng::Registry> registry_;
    std::unique_ptr<eng::Platform> platform_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace app
