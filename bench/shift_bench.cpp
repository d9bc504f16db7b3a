// A freeplay shift with every seat taken, stepped headless: frames per second of the whole frame
// (customers walking, waiting, measuring their distances, the clock and texts, the kitchen idle).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Runner.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"

namespace {

std::unique_ptr<app::Session> fullShift() {
    app::Options o;
    o.headless = true;
    o.screen = "Game-qv";
    o.content = GAME_CONTENT_DIR;
    o.seed = 3;
    o.textPrefs = {{"gameMode", "FREEPLAY"}};
    auto s = std::make_unique<app::Session>(o);
    // Four customers arrive 11 s apart; the fourth is seated after about 36 s.
    s->run(1900);
    return s;
}

// Candies keep the seated customers from leaving, so the seats stay taken.
void calmEveryone(app::Session& s) {
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>())
            if (c->currentCustomerPatience < 5) c->receiveCandy();
}

void BM_FreeplayShiftAllSeatsTaken(benchmark::State& state) {
    auto s = fullShift();
    long long frames = 0;
    for (auto _ : state) {
        s->run(1);
        if (++frames % 100 == 0) calmEveryone(*s);
    }
    int seated = 0;
    for (bool free : s->engine().scene().findWithTag("GameController")->getComponent<game::MainGameController>()
                         ->availableSeatForCustomers)
        seated += !free;
    state.counters["seatsTaken"] = seated;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeplayShiftAllSeatsTaken);

}  // namespace
