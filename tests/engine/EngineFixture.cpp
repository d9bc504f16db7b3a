// The test components' calls and their registration, compiled once for all engine tests.
#include "tests/engine/EngineFixture.h"

#include <stdexcept>

#include "engine/scene/Registry.h"

namespace enginetest {

void Recorder::awake() { log(label + " awake"); }
void Recorder::start() { log(label + " start"); }
void Recorder::update() {
    log(label + " update");
    // Each Recorder clones its template at most once, in the first update that finds `spawn` set;
    // `spawned_` is never reset, so later updates only log.
    if (spawn && !spawned_) {
        spawned_ = true;
        engine().scene().clone(*spawn, {0, 0, 0}, {0, 0, 0});
    }
}
void Recorder::lateUpdate() { log(label + " late"); }
void Recorder::ping() { log(label + " ping"); }
void Recorder::go(const std::string& screen) { engine().loadScreen(screen); }

void Ticker::start() { startRoutine(run()); }
eng::Routine Ticker::run() {
    log(label + " begin");
    for (;;) {
        // `wait` is read again on every pass, so a changed value counts from the next wait on;
        // zero or a negative value gives one tick a frame.
        if (wait > 0) co_await eng::seconds(wait);
        else co_await eng::nextFrame();
        log(label + " tick");
    }
}

void Thrower::start() { startRoutine(run()); }
eng::Routine Thrower::run() {
    // Suspending first makes the exception come out of a resumed routine, not out of its first
    // step.
    co_await eng::nextFrame();
    throw std::runtime_error("out of sauce");
}

void registerTestTypes(eng::Registry& r) {
    r.add<Checked>("Checked");
    r.add<Thrower>("Thrower");
    r.add<Recorder>("Recorder").op("ping", &Recorder::ping).screenOp("go", &Recorder::go);
    r.add<AllFields>("AllFields");
    r.add<Ticker>("Ticker");
}

}  // namespace enginetest
