// The engine: one frame is one call to step(), which the desktop loop, the browser's main loop and
// the headless runner all make. Frame order:
//   1. read time (frame time = elapsed real time x time scale, real time capped at 1/3 s)
//   2. the layout step when the screen's size changed (engine/render/Layout.h); fold the backend's
//      input events, then the input script's, into this frame's input state;
//      the outside services (advertising, Android bridge) deliver their answers
//   3. first-frame calls      4. per-frame calls      5. routines      6. after-all calls
//   7. destroys take effect (those due)
//   8. audio playback advances (unscaled time; the music holds while the time scale is 0); the
//      backend presents the frame: the draw list (engine/render/DrawList.h) and the voices
//      (engine/audio/Voices.h), the screen's music (engine/audio/Music.h) after the sources
//   9. the preference store commits what this frame wrote (after a failure: tries again with
//      back-off, 1, 2, 4, ... frames apart)
//  10. a requested screen load takes effect (the new screen's first frame is the next step)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Music.h"
#include "engine/core/Error.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/Scheduler.h"

namespace eng {

// What the engine only points to: each has its own header.
class ContentLoader;
class InputScript;
class Platform;
class Registry;
struct AssetTable;
struct DrawList;
struct ScreenAssets;
class Layout;
struct Services;
struct View;
struct Voice;

// The engine as the scene sees it is a SceneContext (engine/scene/SceneContext.h); the rest of
// this class is for the shell that runs it (app/) and for tests.
class Engine final : public SceneContext {
public:
    // `contentDir` holds screens/, templates/, assets.json and settings.json.
    Engine(Platform& platform, Registry& registry, std::string contentDir);
    ~Engine() override;

    // Loads a screen now (start-up); throws EngineError on bad scene data.
    void loadScreenNow(const std::string& name);
    // Requests a screen load; it takes effect at the end of the current frame. A name without a
    // screen is logged and ignored (the current screen goes on); a screen that fails to load is
    // reported in the log and the previous screen is built again.
    void loadScreen(const std::string& name) override { requestedScreen_ = name; }
    // The name of the screen shown now.
    const std::string& currentScreen() const override { return screen_; }
    // One frame.
    void step();

    Time& time() override { return time_; }
    const Time& time() const override { return time_; }
    const InputState& input() const override { return input_; }
    PrefStore& prefs() override { return prefs_; }
    void setPrefs(PrefStore p) { prefs_ = std::move(p); }
    Log& log() override { return log_; }
    Random& random() override { return random_; }
    Scene& scene() override { return scene_; }
    const Scene& scene() const override { return scene_; }
    Scheduler& scheduler() override { return scheduler_; }
    Registry& registry() override { return registry_; }
    Platform& platform() { return platform_; }
    // Opens a web address through the backend and records it (the dump lists every address asked
    // for, whether or not the backend could open it); false when the backend cannot open it.
    bool openUrl(const std::string& url) override;
    // Every address openUrl was given, in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    bool canQuit() const override;
    void quit() override;
    bool hasFullScreen() const override;
    void keepScreenOn(bool on) override;
    // The outside services; the local ones unless the backend put its own in place
    // (Platform::provideServices).
    Services& services() override { return *services_; }
    const AssetTable& assets() const;
    ContentLoader& content() { return *content_; }

    // The layout step (engine/render/Layout.h): anchored objects follow the screen's shape.
    const Layout& layout() const { return *layout_; }

    // Replays a script's events after the backend's own in every frame, on any backend.
    void setInputScript(InputScript script);

    Vec2 screenSize() const override;
    Vec3 screenToWorld(Vec2 p) const override;
    Vec2 worldToScreen(Vec3 p) const override;
    Ray screenRay(Vec2 p) const override;
    // The main camera's view on the backend's screen, as the draw list has it.
    View view() const;
    RayHit raycastScreen(Vec2 p) const override { return scene_.raycast(screenRay(p)); }

    // Whether the last preference commit failed and a change is still not on disk (the frame
    // then shows a small "Not saved" note).
    bool prefsFailing() const { return !lastPrefsError_.empty() && prefs_.dirty(); }
    // The reason of the last failed commit ("" after a good one).
    const std::string& prefsError() const { return lastPrefsError_; }
    // Called when a preference commit fails with a new message (it is also written to the log).
    std::function<void(const std::string&)> onPrefsError;
    // Longest wait, in frames, before a failed preference commit is tried again.
    static constexpr long long kMaxPrefsRetryFrames = 256;
    std::string setting(const std::string& key) const override;

    int nextObjectId() override { return ++lastId_; }

    // The music of the screens (engine/audio/Music.h). A screen load asks for none unless one of
    // the new screen's Music components asks for its tune while it is built.
    void playMusic(const AudioClip* tune) override;
    const AudioClip* musicTune() const override { return music_.tune(); }

private:
    void applyScreenLoad();

    Platform& platform_;
    Registry& registry_;
    std::unique_ptr<ContentLoader> content_;
    Time time_;
    InputFolder folder_;
    InputState input_;
    std::vector<InputEvent> events_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<DrawList> drawList_;
    // What the screen loaded last may show, handed to the backend with its first frame.
    std::unique_ptr<ScreenAssets> preload_;
    bool preloadDue_ = false;
    std::unique_ptr<Layout> layout_;
    std::vector<Voice> voices_;
    Music music_;
    bool musicAsked_ = false;
    PrefStore prefs_;
    Log log_;
    Random random_;
    Scheduler scheduler_;
    Scene scene_;
    std::unique_ptr<Services> services_;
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
