#include "engine/Engine.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/InputScript.h"
#include "engine/audio/Voices.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenAssets.h"
#include "engine/render/Layout.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Registry.h"
#include "engine/services/LocalServices.h"

namespace eng {

Engine::Engine(Platform& platform, Registry& registry, std::string contentDir)
    : platform_(platform), registry_(registry), drawList_(std::make_unique<DrawList>()),
      layout_(std::make_unique<Layout>()), scene_(*this),
      services_(std::make_unique<Services>()) {
    content_ = std::make_unique<ContentLoader>(*this, contentDir, contentDir + "/../assets");
    *services_ = makeLocalServices(*this, content_->contentDir() + "/settings.json");
    // A backend with real services puts them in place of the local ones it wants replaced.
    platform_.provideServices(*services_);
    content_->onBuilt = [this] {
        layout_->reset();
        layout_->apply(scene_, platform_.screenSize(), platform_.pixelRatio());
    };
    // The game's checks of its settings: a wrong one refuses the start.
    for (const auto& check : registry_.settingsChecks()) {
        const std::string problem = check(content_->settings());
        if (problem.empty()) continue;
        // A folder without the file at all says so, rather than naming the first setting it lacks.
        std::error_code ec;
        const std::string file = content_->contentDir() + "/settings.json";
        if (!std::filesystem::exists(file, ec)) throw EngineError(file + " is missing");
        throw EngineError(file + ": " + problem);
    }
}

Engine::~Engine() {
    // Pending answers may hold handlers; none of them runs after this.
    *services_ = Services{};
    scene_.clear();
    scheduler_.clear();
}

bool Engine::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    return platform_.openUrl(url);
}

bool Engine::canQuit() const { return platform_.canQuit(); }
void Engine::quit() { platform_.quit(); }
bool Engine::hasFullScreen() const { return platform_.hasFullScreen(); }
void Engine::keepScreenOn(bool on) { platform_.keepScreenOn(on); }

void Engine::setInputScript(InputScript script) { script_ = std::make_unique<InputScript>(std::move(script)); }

const AssetTable& Engine::assets() const { return content_->assets(); }

std::string Engine::setting(const std::string& key) const {
    auto it = content_->settings().find(key);
    return it == content_->settings().end() ? std::string() : it->second;
}

void Engine::loadScreenNow(const std::string& name) {
    scene_.clear();
    screen_.clear();
    time_.sinceScreenLoad = 0;
    musicAsked_ = false;
    content_->buildScreen(name);
    screen_ = name;
    if (!musicAsked_) music_.play(nullptr);
    if (platform_.drawsFrames()) {
        preload_ = std::make_unique<ScreenAssets>(findScreenAssets(content_->contentDir(), name, content_->assets()));
        preloadDue_ = true;
    }
}

void Engine::playMusic(const AudioClip* tune) {
    musicAsked_ = true;
    music_.play(tune);
}

void Engine::applyScreenLoad() {
    const std::string name = std::exchange(requestedScreen_, {});
    const std::string previous = screen_;
    // A name with no screen file leaves the screen shown as it is: tearing it down to build it
    // again would restart it (on the start-up screen, for ever).
    if (!content_->hasScreen(name)) {
        log_.write(time_.frame, "Screen \"" + name + "\" does not exist; staying on " + previous);
        return;
    }
    try {
        loadScreenNow(name);
    } catch (const std::exception& e) {
        // Bad scene data never takes the game down: say so and go back to the screen we had.
        log_.write(time_.frame, std::string("Screen load failed: ") + e.what());
        try {
            if (!previous.empty() && previous != name) loadScreenNow(previous);
        } catch (const std::exception& e2) {
            log_.write(time_.frame, std::string("Screen load failed: ") + e2.what());
        }
    }
}

void Engine::step() {
    // 1. Time.
    const double real = std::clamp(platform_.frameSeconds(), 0.0, kMaxFrameSeconds);
    time_.unscaledFrameTime = real;
    time_.frameTime = real * std::max(0.0, time_.timeScale);
    time_.time += time_.frameTime;
    time_.sinceScreenLoad += time_.frameTime;

    // 2. Input.
    events_.clear();
    platform_.pollEvents(events_);
    // A new size takes effect before anything of this frame reads a position.
    layout_->apply(scene_, platform_.screenSize(), platform_.pixelRatio());
    if (script_) script_->eventsFor(*this, time_.frame, events_);
    folder_.fold(events_, input_);
    services_->frame();

    // 3-6. Lifecycle passes and routines.
    scene_.startPass();
    scene_.updatePass();
    scheduler_.run(time_.frame, time_.time, log_);
    scene_.lateUpdatePass();

    // 7. Destroys.
    scene_.flushDestroys(time_.time);

    // 8. Audio runs on real time; every backend alike decides here when a clip has ended.
    // A volume outside 0..1 (or not a number) is held to it; NaN counts as silence.
    auto unit = [](double v) { return v > 0 ? std::min(v, 1.0) : 0.0; };
    advanceAudio(scene_, real, voices_, unit(effectsVolume));
    music_.advance(real, time_.timeScale <= 0, unit(musicVolume), voices_);
    Frame frame;
    frame.number = time_.frame;
    frame.voices = &voices_;
    frame.masterVolume = muted ? 0.0 : masterVolume;
    if (platform_.drawsFrames()) {
        buildDrawList(scene_, platform_.screenSize(), *drawList_);
        // While the save cannot be written the player sees so (the log has the reason).
        if (prefsFailing()) addScreenNote(*drawList_, "Not saved");
        frame.drawList = drawList_.get();
    }
    if (std::exchange(preloadDue_, false)) frame.preload = preload_.get();
    platform_.present(frame);

    // 9. Preferences: whatever this frame wrote is on disk before the next frame. After a failed
    // commit the next try waits 1, 2, 4, ... frames (at most kMaxPrefsRetryFrames), so a store
    // that cannot be written does not cost a full commit in every frame.
    // A write the store could not keep is never dropped silently.
    for (const std::string& refused : prefs_.takeRefusals()) log_.write(time_.frame, "Preferences: " + refused);
    if (prefs_.dirty() && time_.frame >= prefsRetryFrame_) {
        const PrefStatus st = prefs_.commit();
        if (!st.ok) {
            if (st.message != lastPrefsError_) {
                log_.write(time_.frame, "Saving preferences failed: " + st.message);
                if (onPrefsError) onPrefsError(st.message);
            }
            lastPrefsError_ = st.message;
            prefsRetryDelay_ = std::clamp(2 * prefsRetryDelay_, 1LL, kMaxPrefsRetryFrames);
            prefsRetryFrame_ = time_.frame + prefsRetryDelay_;
        } else {
            lastPrefsError_.clear();
            prefsRetryDelay_ = 0;
            prefsRetryFrame_ = 0;
        }
    }

    // 10. Screen load.
    if (!requestedScreen_.empty()) applyScreenLoad();
    ++time_.frame;
}

Vec2 Engine::screenSize() const { return platform_.screenSize(); }

View Engine::view() const { return viewOf(scene_, platform_.screenSize()); }

Vec3 Engine::screenToWorld(Vec2 p) const { return view().screenToWorld(p); }

Vec2 Engine::worldToScreen(Vec3 p) const { return view().worldToScreen(p); }

Ray Engine::screenRay(Vec2 p) const { return Ray{screenToWorld(p), {0, 0, 1}}; }

}  // namespace eng
