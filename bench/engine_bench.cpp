// Engine speed: one frame step of a busy screen, cloning and destroying, and ray casts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/Session.h"
#include "engine/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Registry.h"

namespace {

// Moves its object a little every frame (touches the transform cache like game code does).
class Drift : public eng::ComponentOf<Drift> {
public:
    // World units per second, since update() multiplies it by the frame time; the Busy screen and
    // the crate set no fields, so this default is what runs.
    double speed = 0.01;
    void update() override {
        eng::Vec3 p = gameObject().localPosition();
        p.x += speed * time().frameTime;
        gameObject().setLocalPosition(p);
    }
    static void fields(eng::FieldList<Drift>& f) { f.add("speed", &Drift::speed); }
};

// Reads shared state and counts, as a controller's per-frame check does.
class Watch : public eng::ComponentOf<Watch> {
public:
    int seen = 0;
    void update() override { seen += input().buttonHeld ? 1 : 0; }
    // The grid for 200 objects tops out at y = -4.5 + 9 * 0.9 = 3.6, so the comparison adds 0
    // there; the cost of interest is reading the world position after Drift has moved the object.
    void lateUpdate() override { seen += static_cast<int>(gameObject().position().y > 100); }
    static void fields(eng::FieldList<Watch>& f) { f.add("seen", &Watch::seen); }
};

// Runs one routine that alternates a one-frame and a short timed wait.
class Pulse : public eng::ComponentOf<Pulse> {
public:
    // Off unless the content sets it; makeContent writes true for the first `routines` objects,
    // which is how a benchmark chooses its routine load.
    bool run = false;
    int beats = 0;
    void start() override {
        if (run) startRoutine(loop());
    }
    static void fields(eng::FieldList<Pulse>& f) { f.add("run", &Pulse::run); }

private:
    // The loop has no exit, so a routine once started goes on waiting and waking through the
    // measured frames.
    eng::Routine loop() {
        for (;;) {
            co_await eng::nextFrame();
            ++beats;
            co_await eng::seconds(0.05);
        }
    }
};

// These names must match the "type" strings that makeContent writes.
void registerBenchTypes(eng::Registry& r) {
    r.add<Drift>("Drift");
    r.add<Watch>("Watch");
    r.add<Pulse>("Pulse");
}

// A content folder with screen "Busy" (n objects, 3 components each, `routines` of them running
// a routine, every object with a collider on a grid) and template "Crate".
std::string makeContent(int n, int routines) {
    // The process id keeps two bench processes apart, but fixtures within one process share this
    // path, so only one may exist at a time.
    const std::string dir = std::filesystem::temp_directory_path().string() + "/tav-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/screens");
    std::filesystem::create_directories(dir + "/templates");
    std::ofstream(dir + "/settings.json") << R"({"startScreen": "Busy"})";
    std::ostringstream s;
    // The camera comes first so that every later object can begin with a comma; with n = 0 the
    // list is still valid JSON.
    s << R"({"objects": [{"name": "Cam", "position": [0, 0, -10], "camera": {"size": 5}})";
    for (int i = 0; i < n; ++i) {
        // Twenty to a row, using integer division for the row: i = 45 is column 5, row 2, so x =
        // -8 + 5 * 0.8 = -4 and y = -4.5 + 2 * 0.9 = -2.7.
        const double x = -8 + (i % 20) * 0.8, y = -4.5 + (i / 20) * 0.9;
        s << R"(, {"name": "O)" << i << R"(", "tag": "item", "position": [)" << x << ", " << y << R"(, 0],
              "collider": {"size": [0.7, 0.8, 0.2]}, "renderer": {},
              "components": [{"type": "Drift"}, {"type": "Watch"}, {"type": "Pulse", "fields": {"run": )"
          << (i < routines ? "true" : "false") << "}}]}";
    }
    s << "]}";
    std::ofstream(dir + "/screens/Busy.json") << s.str();
    std::ofstream(dir + "/templates/Crate.json") << R"({"object": {"name": "Crate", "tag": "crate", "collider": {},
        "components": [{"type": "Drift"}, {"type": "Watch"}],
        "children": [{"name": "Lid", "position": [0, 0.5, 0]}]}})";
    return dir;
}

struct Fixture {
    std::string dir;
    std::unique_ptr<app::Session> session;
    // Two frames run here, ahead of the timed loop, so the first frames' work stays out of the
    // figures.
    Fixture(int n, int routines) : dir(makeContent(n, routines)) {
        app::Options o;
        o.headless = true;
        o.content = dir;
        session = std::make_unique<app::Session>(o, registerBenchTypes);
        session->run(2);
        session->engine().log().keep(false);
    }
    // The session goes first, while its content folder still exists; left to itself the member
    // would be destroyed only after this body. The error code keeps a failed removal from throwing
    // out of the destructor.
    ~Fixture() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_FrameStep200Objects3Components100Routines(benchmark::State& state) {
    Fixture f(200, 100);
    eng::Engine& e = f.session->engine();
    for (auto _ : state) e.step();
    state.counters["routines"] = static_cast<double>(e.scheduler().count());
}
BENCHMARK(BM_FrameStep200Objects3Components100Routines)->Unit(benchmark::kMicrosecond);

// What a drawing backend adds to each frame: the draw list of the same 200-object screen.
void BM_DrawList200Objects(benchmark::State& state) {
    Fixture f(200, 0);
    eng::Engine& e = f.session->engine();
    // Kept outside the loop, so one list is reused from frame to frame; the counter below reports
    // the items of the last build.
    eng::DrawList list;
    for (auto _ : state) {
        eng::buildDrawList(e.scene(), {1280, 720}, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_DrawList200Objects)->Unit(benchmark::kMicrosecond);

void BM_Clone1000AndDestroy(benchmark::State& state) {
    Fixture f(0, 0);
    eng::Engine& e = f.session->engine();
    const eng::Template* crate = e.content().objectTemplate("Crate");
    std::vector<eng::GameObject*> made;
    // Room for the whole batch up front, and clear() keeps it, so vector growth is not part of the
    // timing.
    made.reserve(1000);
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < 1000; ++i) made.push_back(e.scene().clone(*crate, {i * 0.01, 0, 0}, {0, 0, 0}));
        for (auto* o : made) e.scene().destroy(o);
        // No engine step runs in this loop, so the flush is called by hand and its cost counts in
        // each iteration.
        e.scene().flushDestroys(e.time().time);
    }
    // One item is one crate cloned and destroyed, its Lid child included.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Clone1000AndDestroy)->Unit(benchmark::kMicrosecond);

void BM_RayCastAmong200Colliders(benchmark::State& state) {
    Fixture f(200, 0);
    eng::Engine& e = f.session->engine();
    std::vector<eng::Ray> rays;
    eng::Random rng(5);
    // The fixed seed gives the same rays on every run. They start at z = -10 and point along +z at
    // the grid, over an area a little wider than it, so some can miss.
    for (int i = 0; i < 256; ++i) rays.push_back({{-9 + 18 * rng.value(), -5 + 10 * rng.value(), -10}, {0, 0, 1}});
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The mask wraps the index over the 256 rays (256 & 255 is 0), which works because the
        // count is a power of two; change both together.
        const eng::RayHit h = e.scene().raycast(rays[i++ & 255]);
        hits += h.object != nullptr;
        benchmark::DoNotOptimize(h);
    }
    // The share of casts that hit something, from 0 to 1; a shift in it means the timing covers a
    // different mix of hits and misses.
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayCastAmong200Colliders)->Unit(benchmark::kNanosecond);

}  // namespace
