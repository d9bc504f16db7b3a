#include "app/Runner.h"

#include <cstdio>
#include <iostream>

#include "app/Options.h"
#include "engine/core/Format.h"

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
    // Headless (or a build without a window): the log on stdout, or in the --log file.
    if (!o.screenshotFile.empty()) {
        std::cerr << "tavernola: --screenshot needs a window (a build with TAVERNOLA_WINDOW, without --headless)\n";
        return 2;
    }
    std::FILE* logFile = nullptr;
    // A log file that failed a write (a full disk, say): the run ends and says so.
    auto logFailed = [&] { return logFile && std::ferror(logFile); };
    auto closeLog = [&] {
        const bool ok = logFile && std::fflush(logFile) == 0 && !std::ferror(logFile);
        const bool closed = logFile && std::fclose(logFile) == 0;
        logFile = nullptr;
        return ok && closed;
    };
    try {
        if (!o.logFile.empty()) {
            logFile = std::fopen(o.logFile.c_str(), "wb");
            if (!logFile) throw eng::EngineError(o.logFile + ": cannot be written");
        }
        Session s(o, registerTypes, pickBackend(o));
        // Echo as we go: a run that ends badly still leaves its log behind.
        std::FILE* echo = logFile ? logFile : stdout;
        if (echo)
            for (const auto& l : s.engine().log().lines()) std::fprintf(echo, "%lld\t%s\n", l.frame, l.text.c_str());
        // From here on the log goes straight to its file (or nowhere): a run of millions of
        // frames keeps none of it in memory.
        s.engine().log().keep(false);
        s.engine().log().echoTo(echo);
        // A headless run whose preferences cannot be saved ends with the reason: its result would
        // say nothing about what a player keeps. (Playing, the log says so and the store tries
        // again with back-off, the last good save kept on disk.)
        std::string prefsError;
        if (o.headless)
            s.engine().onPrefsError = [&](const std::string& message) {
                if (prefsError.empty()) prefsError = message;
            };
        const long long frames = o.frames >= 0 ? o.frames : 3000;
        for (long long f = 0; f < frames && !s.platform().quitRequested() && prefsError.empty() && !logFailed(); ++f) s.run(1);
        s.engine().log().echoTo(nullptr);
        if (logFile && !closeLog()) throw eng::EngineError(o.logFile + ": cannot be written");
        if (!prefsError.empty()) throw eng::EngineError(prefsError);
        if (!o.dumpFile.empty() && !writeText(o.dumpFile, s.dump(), error)) throw eng::EngineError(error);
    } catch (const eng::EngineError& e) {
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: " << eng::oneLine(e.what()) << '\n';
        return 2;
    } catch (const std::exception& e) {
        // Not the user's doing: a fault of the game itself.
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: internal error: " << eng::oneLine(e.what()) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
