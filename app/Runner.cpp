#include "app/Runner.h"

#include <cstdio>
#include <iostream>

#include "app/Options.h"

namespace app {

namespace {
bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
// The backend of a run that plays no window: a window build without --headless plays in
// runWindow (app/WindowMain.cpp) instead, with its own loop for pacing, M and --screenshot.
std::unique_ptr<eng::Platform> pickBackend(const Options& o) { return headlessBackend(o); }
}  // namespace

int runMain(const std::vector<std::string>& args, const RegisterTypes& registerTypes) {
    std::string error;
    auto parsed = parseArgs(args, error);
    if (!parsed) {
        std::cerr << "tavernola: " << error << '\n';
        return 2;
    }
    Options o = *parsed;
    if (o.help) {
        std::cout << kUsage;
        return 0;
    }
    if (o.version) {
        std::cout << "tavernola " << TAVERNOLA_VERSION << '\n';
        return 0;
    }
#ifdef TAVERNOLA_WINDOW
    if (!o.headless) return runWindow(o, registerTypes);
#endif
    // A build without a window plays headless and shows the log on stdout.
    const bool play = !o.headless;
    if (!o.screenshotFile.empty()) {
        std::cerr << "tavernola: --screenshot needs a window (a build with TAVERNOLA_WINDOW, without --headless)\n";
        return 2;
    }
    std::FILE* logFile = nullptr;
    try {
        if (!o.logFile.empty()) {
            logFile = std::fopen(o.logFile.c_str(), "wb");
            if (!logFile) throw eng::EngineError(o.logFile + ": cannot be written");
        }
        Session s(o, registerTypes, pickBackend(o));
        // Echo as we go: a run that ends badly still leaves its log behind.
        std::FILE* echo = logFile ? logFile : play ? stdout : nullptr;
        if (echo)
            for (const auto& l : s.engine().log().lines()) std::fprintf(echo, "%lld\t%s\n", l.frame, l.text.c_str());
        s.engine().log().echoTo(echo);
        const long long frames = o.frames >= 0 ? o.frames : 3000;
        s.run(frames);
        s.engine().log().echoTo(nullptr);
        if (logFile) {
            std::fclose(logFile);
            logFile = nullptr;
        }
        if (!o.dumpFile.empty() && !writeText(o.dumpFile, s.dump(), error)) throw eng::EngineError(error);
    } catch (const eng::EngineError& e) {
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        // Not the user's doing: a fault of the game itself.
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: internal error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
