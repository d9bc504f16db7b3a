#include "app/Session.h"

#include <filesystem>
#include <iostream>

#include "app/Dump.h"
#include "engine/InputScript.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Bindings.h"
#include "engine/scene/ContentLoader.h"

namespace app {

namespace {
std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : home && *home ? std::string(home) + "/.local/share" : ".";
    return base + "/tavernola/prefs.txt";
}

bool isDir(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

std::unique_ptr<eng::Platform> headlessFor(const Options& o) {
    return std::make_unique<eng::HeadlessPlatform>(o.dt, eng::Vec2{double(o.width), double(o.height)});
}
}  // namespace

DataDirs findDataDirs() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    DataDirs d;
    d.content = TAVERNOLA_DEFAULT_CONTENT;
    d.assets = d.content + "/../assets";
    if (ec) return d;
    const std::filesystem::path here = exe.parent_path();
    for (const std::filesystem::path& dir : {here / "data", here.parent_path() / "share" / "tavernola"}) {
        if (!isDir(dir)) continue;
        if (isDir(dir / "content")) d.content = (dir / "content").string();
        d.assets = dir.string();
        break;
    }
    return d;
}

Session::Session(const Options& options, const RegisterTypes& registerTypes)
    : Session(options, registerTypes, headlessFor(options)) {}

Session::Session(const Options& options, const RegisterTypes& registerTypes, std::unique_ptr<eng::Platform> backend)
    : options_(options), platform_(std::move(backend)) {
    registry_ = std::make_unique<eng::Registry>();
    eng::registerBindings(*registry_);
    if (registerTypes) registerTypes(*registry_);
    // Shared statics start from their first values in every run, also several runs in one process.
    registry_->resetForNewRun();

    const std::string content = options_.content.empty() ? findDataDirs().content : options_.content;
    engine_ = std::make_unique<eng::Engine>(*platform_, *registry_, content);
    engine_->random().reseed(options_.seed);
    engine_->log().keep(true);

    if (!options_.inputFile.empty())
        engine_->setInputScript(eng::InputScript::parse(eng::readFile(options_.inputFile), options_.inputFile));

    std::string prefsPath = options_.prefsFile;
    if (prefsPath.empty() && !options_.headless) {
        prefsPath = defaultPrefsPath();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(prefsPath).parent_path(), ec);
    }
    if (!prefsPath.empty()) {
        eng::PrefStatus st;
        engine_->setPrefs(eng::PrefStore::open(prefsPath, &st));
        if (!st.message.empty()) {
            engine_->log().write(0, "Preferences: " + st.message);
            std::cerr << "tavernola: " << prefsPath << ": " << st.message << '\n';
        }
    }
    for (const auto& [k, v] : options_.intPrefs) engine_->prefs().setInt(k, v);
    for (const auto& [k, v] : options_.textPrefs) engine_->prefs().setString(k, v);

    std::string screen = options_.screen.empty() ? engine_->setting("startScreen") : options_.screen;
    if (screen.empty()) throw eng::EngineError(content + "/settings.json: no startScreen");
    engine_->loadScreenNow(screen);
}

Session::~Session() = default;

void Session::run(long long n) {
    for (long long i = 0; i < n && !platform_->quitRequested(); ++i) engine_->step();
}

std::string Session::dump() { return dumpScene(*engine_); }

std::string Session::logText() const {
    std::string out;
    for (const auto& l : engine_->log().lines()) {
        out += std::to_string(l.frame);
        out += '\t';
        out += l.text;
        out += '\n';
    }
    return out;
}

}  // namespace app
