// The command line and the headless session behind it.
//
//   tavernola                      play in a window (builds without one: headless, log on stdout)
//   tavernola --headless [...]     no window, no sound device, fixed frame time
//     --screen NAME  --content DIR  --seed N  --dt S  --frames N  --size WxH  --prefs FILE
//     --pref KEY=INT  --pref-text KEY=TEXT  --input FILE  --log FILE  --dump FILE
//     --screenshot FILE  --help  --version
// Argument and file errors: one line on stderr, exit status 2.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace app {

// Everything the command line can set.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string screen;          // "" = the start screen from settings
    std::string content;         // "" = the built-in content folder
    unsigned long long seed = 1;
    double dt = 0.02;
    long long frames = -1;       // -1 = until quit (headless without --frames: 3000)
    int width = 1280, height = 720;
    std::string prefsFile;       // "" = a new empty store in memory
    std::vector<std::pair<std::string, int>> intPrefs;
    std::vector<std::pair<std::string, std::string>> textPrefs;
    std::string inputFile;
    std::string logFile;
    std::string dumpFile;
    std::string screenshotFile;
};

// Parses argv; on error returns nullopt and sets `error` to the one-line message.
std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error);

// A headless game in this process: what the runner runs, and what tests drive.
class Session {
public:
    // Sets up engine, content, prefs and input; throws eng::EngineError (one-line message).
    // `registerTypes` adds the component types scene data may name; empty: the game's own.
    // `platform`, when given, is the backend to run on (it then replays any input script itself);
    // otherwise the session makes a headless one.
    explicit Session(const Options& options, std::function<void(eng::Registry&)> registerTypes = {},
                     eng::Platform* platform = nullptr);
    ~Session();
    // Runs `n` frames (stops early if the game quits).
    void run(long long n);
    eng::Engine& engine() { return *engine_; }
    // The dump of the live scene as JSON text (what --dump writes).
    std::string dump();
    // Every log line so far as FRAME<TAB>TEXT lines (what --log writes).
    std::string logText() const;

private:
    Options options_;
    std::unique_ptr<eng::Registry> registry_;
    std::unique_ptr<eng::HeadlessPlatform> headless_;
    eng::Platform* platform_ = nullptr;
    std::unique_ptr<eng::Engine> engine_;
};

// The content folder and the asset root that the game finds next to its executable: a build
// tree's "data" folder, or an installed "../share/tavernola"; the source tree's as a fallback.
struct DataDirs {
    std::string content;
    std::string assets;
};
DataDirs findDataDirs();

// Plays in a window until the player closes it or --frames run out (window builds only).
int runWindow(const Options& options, std::function<void(eng::Registry&)> registerTypes);

// The whole command line: returns the exit status.
int runMain(const std::vector<std::string>& args, std::function<void(eng::Registry&)> registerTypes = {});

}  // namespace app
