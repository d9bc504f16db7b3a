// A freeplay shift with every seat taken, stepped headless: frames per second of the whole frame
// (customers walking, waiting, measuring their distances, the clock and texts, the kitchen idle).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Session.h"
#include "game/Game.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"

namespace {

// Candies keep the seated customers from leaving, so the seats stay taken.
void calmEveryone(app::Session& s) {
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>())
            if (c->currentCustomerPatience < 5) c->receiveCandy();
}

game::MainGameController& controller(app::Session& s) {
    return *s.engine().scene().findWithTag("GameController")->getComponent<game::MainGameController>();
}

// Every seat holds a customer that sits and waits.
bool allSeated(app::Session& s) {
    int waiting = 0;
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>()) waiting += c->isOnSeat && !c->isLeaving;
    return waiting == static_cast<int>(controller(s).availableSeatForCustomers.size());
}

std::unique_ptr<app::Session> fullShift() {
    app::Options o;
    o.headless = true;
    o.screen = "Game-qv";
    o.content = GAME_CONTENT_DIR;
    o.seed = 3;
    o.textPrefs = {{"gameMode", "FREEPLAY"}};
    auto s = std::make_unique<app::Session>(o, game::registerGame);
    // Customers arrive 11 s apart; calmed while the others come, four sit after about 40 s.
    for (int i = 0; i < 100 && !allSeated(*s); ++i) {
        s->run(100);
        calmEveryone(*s);
    }
    return s;
}

void BM_FreeplayShiftAllSeatsTaken(benchmark::State& state) {
    auto s = fullShift();
    long long frames = 0;
    for (auto _ : state) {
        s->run(1);
        if (++frames % 100 == 0) calmEveryone(*s);
    }
    int seated = 0;
    for (bool free : controller(*s).availableSeatForCustomers) seated += !free;
    state.counters["seatsTaken"] = seated;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeplayShiftAllSeatsTaken);

}  // namespace
