// What the scene and its components see of the engine: this frame's time and input, the log, the
// random generator, the preference store, the live scene and its routines, the screen loader,
// the camera's mapping between screen and world, and the outside services. The engine implements
// it (engine/Engine.h); the scene layer never includes the engine, so the layers below it (scene,
// prefs, core) stay free of the platform and the backends above.
//
// Component::engine() and GameObject::engine() return this context: game code writes
// `engine().loadScreen("Menu-qv")` as before, and a test can stand up an engine to drive it.
#pragma once

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Registry;
// The outside services (engine/services/Services.h); include that header to call them.
struct Services;

class SceneContext {
public:
    virtual ~SceneContext() = default;

    // This frame's time (frame number, scaled and unscaled seconds, time scale).
    virtual Time& time() = 0;
    virtual const Time& time() const = 0;
    // This frame's input state.
    virtual const InputState& input() const = 0;
    // The debug log.
    virtual Log& log() = 0;
    // The one seedable random generator.
    virtual Random& random() = 0;
    // The player's durable store.
    virtual PrefStore& prefs() = 0;
    // The live scene of the current screen.
    virtual Scene& scene() = 0;
    virtual const Scene& scene() const = 0;
    // Every running routine.
    virtual Scheduler& scheduler() = 0;
    // The component types scene data may name.
    virtual Registry& registry() = 0;
    // Next object id (ids are unique per run and follow creation order).
    virtual int nextObjectId() = 0;

    // Requests a screen load; it takes effect at the end of the current frame. A name without a
    // screen is logged and ignored; a screen that fails to load is logged and the previous one
    // is built again.
    virtual void loadScreen(const std::string& name) = 0;
    // The name of the screen shown now.
    virtual const std::string& currentScreen() const = 0;
    // A setting from settings.json ("" when absent).
    virtual std::string setting(const std::string& key) const = 0;

    // The backend's drawable size in pixels.
    virtual Vec2 screenSize() const = 0;
    // Screen point (pixels, origin bottom-left) to world point on the camera plane, and back.
    virtual Vec3 screenToWorld(Vec2 p) const = 0;
    virtual Vec2 worldToScreen(Vec3 p) const = 0;
    // The ray from the main camera through a screen point.
    virtual Ray screenRay(Vec2 p) const = 0;
    // Ray cast from the main camera through a screen point.
    virtual RayHit raycastScreen(Vec2 p) const = 0;

    // The outside services: the local ones unless a backend put its own in place.
    virtual Services& services() = 0;
    // Opens a web address through the backend and records it (the dump lists every address);
    // false when the backend cannot open it.
    virtual bool openUrl(const std::string& url) = 0;
    // Whether the application can end itself (a browser tab cannot).
    virtual bool canQuit() const = 0;
    // Asks the application to end after this frame (ignored where it cannot).
    virtual void quit() = 0;
    // Whether the platform can fill the screen and come back (a desktop window).
    virtual bool hasFullScreen() const = 0;
    // Keeps the display from dimming while the game runs (phones).
    virtual void keepScreenOn(bool on) = 0;

    // Scales every sound; the pause menu sets 0 (sources keep playing silently).
    double masterVolume = 1;
    // The player's mute: silences every sound on top of masterVolume, which it leaves as it is
    // (app::Session turns M into it and keeps it in the store).
    bool muted = false;
    // The player's volumes, 0..1, on top of masterVolume: one for the music, one for every other
    // sound (app::Session follows the store's "MusicVolume" and "EffectsVolume" every frame).
    double musicVolume = 1;
    double effectsVolume = 1;

    // Asks for the looping tune the music plays from now on (null: none), as engine/audio/Music.h
    // describes; a screen's Music component asks for its tune while the screen is built.
    virtual void playMusic(const AudioClip* tune) = 0;
    // The tune asked for last (null for none).
    virtual const AudioClip* musicTune() const = 0;
};

}  // namespace eng
