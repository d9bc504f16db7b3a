#include "app/Session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Dump.h"
#include "engine/InputScript.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/prefs/FilePrefStorage.h"
#include "engine/scene/Bindings.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Registry.h"

namespace app {

std::unique_ptr<eng::Platform> headlessBackend(const Options& o) {
    auto p = std::make_unique<eng::HeadlessPlatform>(o.dt, eng::Vec2{double(o.width), double(o.height)}, !o.headless);
    p->setPixelRatio(o.pixelRatio);
    return p;
}

namespace {
bool isDir(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}
}  // namespace

DataDirs findDataDirs() {
    DataDirs d;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return d;
    const std::filesystem::path here = exe.parent_path();
    // Installed: the data folder of the install layout, relative to the program's folder.
    const std::filesystem::path installed = (here / TAVERNOLA_DATA_FROM_BIN).lexically_normal();
    if (isDir(installed / "content")) {
        d.content = (installed / "content").string();
        d.assets = installed.string();
        d.icon = (installed / "icon.png").string();
        return d;
    }
    // A build folder: the link to the scene data that configuring makes, the built data beside it.
    if (isDir(here / "content")) {
        d.content = (here / "content").string();
        d.assets = (here / "data").string();
        d.icon = (here / "icons" / "hicolor" / "128x128" / "apps" / "org.tavernola.Tavernola.png").string();
        return d;
    }
    d.missing = installed.string() + "/content";
    return d;
}

std::string defaultContentDir() {
    const DataDirs d = findDataDirs();
    if (d.content.empty())
        throw eng::EngineError("the game's data is not installed: " + d.missing + " is missing (or give --content DIR)");
    return d.content;
}

Session::Session(const Options& options, const RegisterTypes& registerTypes)
    : Session(options, registerTypes, headlessBackend(options)) {}

Session::Session(const Options& options, const RegisterTypes& registerTypes, std::unique_ptr<eng::Platform> backend)
    : options_(options), platform_(std::move(backend)) {
    registry_ = std::make_unique<eng::Registry>();
    eng::registerBindings(*registry_);
    if (registerTypes) registerTypes(*registry_);
    // Shared statics start from their first values in every run, also several runs in one process.
    registry_->resetForNewRun();

    const std::string content = options_.content.empty() ? defaultContentDir() : options_.content;
    engine_ = std::make_unique<eng::Engine>(*platform_, *registry_, content);
    engine_->random().reseed(options_.seed);
    engine_->log().keep(true);

    if (!options_.inputFile.empty())
        engine_->setInputScript(eng::InputScript::parse(eng::readFile(options_.inputFile), options_.inputFile));

    // A named file wins; otherwise the backend's own save (headless: none, a store in memory).
    std::shared_ptr<eng::PrefStorage> storage = options_.prefsFile.empty()
        ? platform_->defaultPrefsStorage()
        : std::make_shared<eng::FilePrefStorage>(options_.prefsFile);
    // The game's keys always fit, however full the store is of others; so do the window's own.
    registry_->addOwnPrefKeys([](const std::string& key) {
        return key == kMutedKey || key == "FullScreen" || key == kMusicVolumeKey || key == kEffectsVolumeKey;
    });
    const eng::Registry& registry = *registry_;
    eng::PrefOwnKeys own = [&registry](const std::string& key) { return registry.isOwnPrefKey(key); };
    if (storage) {
        eng::PrefStatus st;
        engine_->setPrefs(eng::PrefStore::open(storage, &st, own));
        // A store that cannot be saved at all is a file error like any other.
        if (st.refused) throw eng::EngineError(st.message);
        if (!st.message.empty()) {
            engine_->log().write(0, "Preferences: " + st.message);
            std::fprintf(stderr, "tavernola: %s: %s\n", engine_->prefs().path().c_str(), st.message.c_str());
        }
    } else {
        engine_->setPrefs(eng::PrefStore(own));
    }
    // A value the store cannot keep is refused like any other bad argument.
    auto refuse = [this](const char* option, const std::string& key) {
        const std::vector<std::string> why = engine_->prefs().takeRefusals();
        throw eng::EngineError(std::string(option) + ": " + (why.empty() ? eng::printableText(key) + " not stored" : why.front()));
    };
    for (const auto& [k, v] : options_.intPrefs)
        if (!engine_->prefs().setInt(k, v)) refuse("--pref", k);
    for (const auto& [k, v] : options_.textPrefs)
        if (!engine_->prefs().setString(k, v)) refuse("--pref-text", k);

    std::string screen = options_.screen.empty() ? engine_->setting("startScreen") : options_.screen;
    if (screen.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(content + "/settings.json", ec))
            throw eng::EngineError(content + "/settings.json is missing (it names the start screen; or give --screen NAME)");
        throw eng::EngineError(content + "/settings.json: no startScreen");
    }
    engine_->loadScreenNow(screen);
    followSoundSettings();
    // What the backend noticed while it started (no sound device, say).
    for (const std::string& n : platform_->takeNotes()) engine_->log().write(0, n);
}

Session::~Session() = default;

void Session::frame() {
    // A write between frames (a test, the settings screen's last frame) is heard in this one.
    followSoundSettings();
    engine_->step();
    const long long f = engine_->time().frame - 1;
    for (const std::string& n : platform_->takeNotes()) engine_->log().write(f, n);
    // A headless run has no player and no sound: its keys are the game's alone.
    if (platform_->drawsFrames() && engine_->input().keyPressed("M")) {
        const bool muted = engine_->prefs().getInt(kMutedKey, 0) == 0;
        engine_->prefs().setInt(kMutedKey, muted ? 1 : 0);
        engine_->log().write(f, muted ? "Sound off" : "Sound on");
    }
    // The sound follows the store: M above, and the sound button of the screens, write the key.
    followSoundSettings();
}

void Session::followSoundSettings() {
    engine_->muted = engine_->prefs().getInt(kMutedKey, 0) != 0;
    engine_->musicVolume = eng::storedVolume(engine_->prefs(), kMusicVolumeKey);
    engine_->effectsVolume = eng::storedVolume(engine_->prefs(), kEffectsVolumeKey);
}

void Session::run(long long n) {
    for (long long i = 0; i < n && !platform_->quitRequested(); ++i) frame();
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
