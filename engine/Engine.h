// The engine: one frame is one call to step(), which the desktop loop, the browser's main loop and
// the headless runner all make. Frame order:
//   1. read time (frame time = elapsed real time x time scale, real time capped at 1/3 s)
//   2. the layout step when the screen's size changed (engine/render/Layout.h); fold the backend's
//      input events, then the input script's, into this frame's input state;
//      the outside services (advertising, Android bridge) deliver their answers
//   3. first-frame calls      4. per-frame calls      5. routines      6. after-all calls
//   7. destroys take effect (those due)
//   8. audio playback advances (unscaled time); the backend presents the frame: the draw list
//      (engine/render/DrawList.h) and the voices (engine/audio/Voices.h)
//   9. the preference store commits what this frame wrote (after a failure: tries again with
//      back-off, 1, 2, 4, ... frames apart)
//  10. a requested screen load takes effect (the new screen's first frame is the next step)
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/platform/services/Services.h"
#include "engine/render/Layout.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class ContentLoader;

// A failure to start or to load a screen: one line naming the file and what is wrong.
struct EngineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Engine {
public:
    // `contentDir` holds screens/, templates/, assets.json and settings.json.
    Engine(Platform& platform, Registry& registry, std::string contentDir);
    ~Engine();

    // Loads a screen now (start-up); throws EngineError on bad scene data.
    void loadScreenNow(const std::string& name);
    // Requests a screen load; it takes effect at the end of the current frame. A name without a
    // screen is logged and ignored (the current screen goes on); a screen that fails to load is
    // reported in the log and the previous screen is built again.
    void loadScreen(const std::string& name) { requestedScreen_ = name; }
    // The name of the screen shown now.
    const std::string& currentScreen() const { return screen_; }
    // One frame.
    void step();

    Time& time() { return time_; }
    const InputState& input() const { return input_; }
    PrefStore& prefs() { return prefs_; }
    void setPrefs(PrefStore p) { prefs_ = std::move(p); }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Scene& scene() { return scene_; }
    Scheduler& scheduler() { return scheduler_; }
    Registry& registry() { return registry_; }
    Platform& platform() { return platform_; }
    // Opens a web address through the backend and records it (the dump lists every address asked
    // for, whether or not the backend could open it); false when the backend cannot open it.
    bool openUrl(const std::string& url) {
        openedUrls_.push_back(url);
        return platform_.openUrl(url);
    }
    // Every address openUrl was given, in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // The outside services; the local ones unless a backend put its own in place.
    Services& services() { return services_; }
    const AssetTable& assets() const;
    ContentLoader& content() { return *content_; }

    // The layout step (engine/render/Layout.h): anchored objects follow the screen's shape.
    const Layout& layout() const { return layout_; }

    // Replays a script's events after the backend's own in every frame, on any backend.
    void setInputScript(InputScript script) { script_ = std::move(script); }

    // Scales every sound; the pause menu sets 0 (sources keep playing silently).
    double masterVolume = 1;

    // Screen point (pixels, origin bottom-left) to world point on the camera plane, and back.
    Vec3 screenToWorld(Vec2 p) const;
    Vec2 worldToScreen(Vec3 p) const;
    // The ray from the main camera through a screen point.
    Ray screenRay(Vec2 p) const;
    // The main camera's view on the backend's screen, as the draw list has it.
    View view() const;
    // Ray cast from the main camera through a screen point.
    RayHit raycastScreen(Vec2 p) const { return scene_.raycast(screenRay(p)); }

    // Called when a preference commit fails with a new message (it is also written to the log).
    std::function<void(const std::string&)> onPrefsError;
    // Longest wait, in frames, before a failed preference commit is tried again.
    static constexpr long long kMaxPrefsRetryFrames = 256;
    // A setting from settings.json ("" when absent).
    std::string setting(const std::string& key) const;

    // Next object id (ids are unique per run and follow creation order).
    int nextObjectId() { return ++lastId_; }

private:
    void applyScreenLoad();

    Platform& platform_;
    Registry& registry_;
    std::unique_ptr<ContentLoader> content_;
    Time time_;
    InputFolder folder_;
    InputState input_;
    std::vector<InputEvent> events_;
    std::optional<InputScript> script_;
    DrawList drawList_;
    Layout layout_;
    std::vector<Voice> voices_;
    PrefStore prefs_;
    Log log_;
    Random random_;
    Scheduler scheduler_;
    Scene scene_;
    Services services_;
    std::string screen_;
    std::string requestedScreen_;
    int lastId_ = 0;
    std::string lastPrefsError_;
    std::vector<std::string> openedUrls_;
    // Back-off after failed commits: the frame of the next try and the wait that led to it.
    long long prefsRetryFrame_ = 0;
    long long prefsRetryDelay_ = 0;
};

}  // namespace eng
