// Playing in a window: the desktop backend under the same session and command line as headless.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Runner.h"
#include "app/Session.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/render/DrawList.h"
#include "engine/scene/ContentLoader.h"

namespace app {

namespace {

// 1 when the player left the game in full screen (F11): the next run opens that way.
const char* const kFullScreenKey = "FullScreen";

// The game's font: the first one shipped under fonts/, else the Debian package's copy.
std::string findFont(const std::string& assets) {
    std::error_code ec;
    std::vector<std::string> fonts;
    for (const auto& e : std::filesystem::directory_iterator(assets + "/fonts", ec)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".ttf" || ext == ".otf") fonts.push_back(e.path().string());
    }
    std::sort(fonts.begin(), fonts.end());
    if (!fonts.empty()) return fonts.front();
    return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
}

}  // namespace

int runWindow(const Options& options, const RegisterTypes& registerTypes) {
    const DataDirs dirs = findDataDirs();
    Options o = options;
    if (o.content.empty()) o.content = dirs.content;
    std::FILE* logFile = nullptr;
    try {
        auto owned = std::make_unique<eng::DesktopPlatform>();
        eng::DesktopPlatform& platform = *owned;
        eng::DesktopPlatform::Config config;
        config.width = o.width;
        config.height = o.height;
        config.assetRoot = dirs.assets;
        config.fontFile = findFont(dirs.assets);
        config.iconFile = dirs.icon;
        if (o.dtGiven) config.fixedFrameSeconds = o.dt;
        std::string error;
        if (!platform.open(config, error)) {
            std::cerr << "tavernola: " << error << '\n';
            return 2;
        }
        if (!o.logFile.empty()) {
            logFile = std::fopen(o.logFile.c_str(), "wb");
            if (!logFile) throw eng::EngineError(o.logFile + ": cannot be written");
        }
        Session s(o, registerTypes, std::move(owned));
        eng::Engine& engine = s.engine();
        std::FILE* echo = logFile ? logFile : stdout;
        for (const auto& l : engine.log().lines()) std::fprintf(echo, "%lld\t%s\n", l.frame, l.text.c_str());
        // Long play sessions keep no log in memory; the file or stdout has it.
        engine.log().keep(false);
        engine.log().echoTo(echo);
        bool storedFull = engine.prefs().getInt(kFullScreenKey, 0) != 0;
        if (storedFull) platform.setFullScreen(true);
        for (long long i = 0; (o.frames < 0 || i < o.frames) && !platform.quitRequested(); ++i) {
            // A game that sets no rate of its own still gets a paced window.
            platform.setTargetFrameRate(engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60);
            s.frame();
            // The settings screen writes the store and the window follows at once; F11 is the
            // window's own, and the store remembers where the player left it. A window that could
            // not fill the screen writes back what it is.
            const bool wanted = engine.prefs().getInt(kFullScreenKey, 0) != 0;
            if (wanted != storedFull) {
                platform.setFullScreen(wanted);
                storedFull = wanted;
            } else if (platform.fullScreen() != storedFull) {
                storedFull = platform.fullScreen();
                engine.prefs().setInt(kFullScreenKey, storedFull ? 1 : 0);
            }
        }
        // A change the store could not save is not lost without a word: one last try, and when
        // that fails too the run ends saying so, with a failing status.
        std::string unsaved;
        if (engine.prefs().dirty()) {
            const eng::PrefStatus st = engine.prefs().commit();
            if (!st.ok) {
                unsaved = st.message;
                engine.log().write(engine.time().frame, "Not saved: " + st.message);
            }
        }
        engine.log().echoTo(nullptr);
        if (logFile) {
            std::fclose(logFile);
            logFile = nullptr;
        }
        if (!o.screenshotFile.empty()) {
            // The scene as the last frame left it, drawn once more and read back.
            eng::DrawList list;
            eng::buildDrawList(engine.scene(), platform.screenSize(), list);
            if (!platform.screenshot(list, o.screenshotFile, error)) throw eng::EngineError(error);
        }
        if (!o.dumpFile.empty()) {
            std::FILE* f = std::fopen(o.dumpFile.c_str(), "wb");
            const std::string d = s.dump();
            const bool ok = f && std::fwrite(d.data(), 1, d.size(), f) == d.size();
            if (!f || std::fclose(f) != 0 || !ok) throw eng::EngineError(o.dumpFile + ": cannot be written");
        }
        if (!unsaved.empty()) throw eng::EngineError("not saved: " + unsaved);
    } catch (const eng::EngineError& e) {
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: internal error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
