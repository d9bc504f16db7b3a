#include "engine/Engine.h"

#include <algorithm>

#include "engine/scene/ContentLoader.h"

namespace eng {

Engine::Engine(Platform& platform, Registry& registry, std::string contentDir)
    : platform_(platform), registry_(registry), scene_(*this) {
    content_ = std::make_unique<ContentLoader>(*this, contentDir, contentDir + "/../assets");
}

Engine::~Engine() {
    scene_.clear();
    scheduler_.clear();
}

const AssetTable& Engine::assets() const { return content_->assets(); }

std::string Engine::setting(const std::string& key) const {
    auto it = content_->settings().find(key);
    return it == content_->settings().end() ? std::string() : it->second;
}

void Engine::loadScreenNow(const std::string& name) {
    scene_.clear();
    screen_.clear();
    time_.sinceScreenLoad = 0;
    content_->buildScreen(name);
    screen_ = name;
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
    platform_.pollEvents(*this, time_.frame, events_);
    folder_.fold(events_, input_);

    // 3-6. Lifecycle passes and routines.
    scene_.startPass();
    scene_.updatePass();
    scheduler_.run(time_.frame, time_.time, log_);
    scene_.lateUpdatePass();

    // 7. Destroys.
    scene_.flushDestroys(time_.time);

    // 8. Audio runs on real time; headless and windowed alike decide when a clip has ended here.
    for (GameObject* o : scene_.objects()) {
        AudioSource* a = o->audio();
        if (!a || !a->playing) continue;
        a->playedFor += real;
        if (!a->clip || a->playedFor >= a->clip->duration) a->playing = false;
    }
    platform_.present(*this);

    // 9. Preferences: whatever this frame wrote is on disk before the next frame.
    if (prefs_.dirty()) {
        const PrefStatus st = prefs_.commit();
        if (!st.ok) {
            if (st.message != lastPrefsError_) {
                log_.write(time_.frame, "Saving preferences failed: " + st.message);
                if (onPrefsError) onPrefsError(st.message);
            }
            lastPrefsError_ = st.message;
        } else {
            lastPrefsError_.clear();
        }
    }

    // 10. Screen load.
    if (!requestedScreen_.empty()) applyScreenLoad();
    ++time_.frame;
}

Vec2 Engine::viewHalfExtent() const {
    const GameObject* cam = scene_.mainCamera();
    const double size = cam ? cam->camera()->size : 5.0;
    const double width = cam ? cam->camera()->width : 0.0;
    const Vec2 screen = platform_.screenSize();
    const double aspect = screen.y > 0 && screen.x > 0 ? screen.x / screen.y : 1.0;
    const double half = std::max(size, width / 2 / aspect);
    return {half * aspect, half};
}

Vec2 Engine::viewCenter() const {
    const GameObject* cam = scene_.mainCamera();
    const Vec3 c = cam ? cam->position() : Vec3{0, 0, -10};
    return {c.x, c.y};
}

Vec3 Engine::screenToWorld(Vec2 p) const {
    const GameObject* cam = scene_.mainCamera();
    const Vec3 c = cam ? cam->position() : Vec3{0, 0, -10};
    const Vec2 screen = platform_.screenSize();
    const Vec2 half = viewHalfExtent();
    const double nx = screen.x > 0 ? p.x / screen.x * 2 - 1 : 0;
    const double ny = screen.y > 0 ? p.y / screen.y * 2 - 1 : 0;
    return {c.x + nx * half.x, c.y + ny * half.y, c.z};
}

Vec2 Engine::worldToScreen(Vec3 p) const {
    const GameObject* cam = scene_.mainCamera();
    const Vec3 c = cam ? cam->position() : Vec3{0, 0, -10};
    const Vec2 screen = platform_.screenSize();
    const Vec2 half = viewHalfExtent();
    return {((p.x - c.x) / half.x + 1) / 2 * screen.x, ((p.y - c.y) / half.y + 1) / 2 * screen.y};
}

Ray Engine::screenRay(Vec2 p) const { return Ray{screenToWorld(p), {0, 0, 1}}; }

}  // namespace eng
