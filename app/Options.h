// The command line's options and their parser.
//
//   tavernola                      play in a window (a build without one: headless, log on stdout)
//   tavernola --headless [...]     no window, no sound device, fixed frame time
//     --screen NAME  --content DIR  --seed N  --dt S  --frames N  --size WxH  --prefs FILE
//     --pref KEY=INT  --pref-text KEY=TEXT  --input FILE  --log FILE  --dump FILE
//     --screenshot FILE  --help  --version
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    bool dtGiven = false;        // --dt on the command line: a window then steps by it too
    long long frames = -1;       // -1 = until quit (headless without --frames: 3000)
    int width = 1280, height = 720;
    double pixelRatio = 1;       // headless: device pixels per CSS pixel (a phone's browser: 2 or 3)
    std::string prefsFile;       // "" = the backend's own save (headless: a new empty store)
    std::vector<std::pair<std::string, int>> intPrefs;
    std::vector<std::pair<std::string, std::string>> textPrefs;
    std::string inputFile;
    std::string logFile;
    std::string dumpFile;
    std::string screenshotFile;
};

// Parses argv; on error returns nullopt and sets `error` to the one-line message.
std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error);

// The --help text.
extern const char* const kUsage;

}  // namespace app
