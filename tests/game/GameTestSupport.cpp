// The parts of the shift session that look at the shift's components.
#include "tests/game/GameTestSupport.h"

#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"

namespace game_test {

// Neither lookup is checked for null, so call this only while the loaded screen has an object
// tagged GameController that carries the component.
game::MainGameController& Shift::controller() {
    return *engine().scene().findWithTag("GameController")->getComponent<game::MainGameController>();
}

std::vector<game::CustomerController*> Shift::customers() {
    std::vector<game::CustomerController*> out;
    for (eng::GameObject* o : engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>()) out.push_back(c);
    return out;
}

game::CustomerController* Shift::waitFor(const std::function<bool(const game::CustomerController&)>& pred,
                                         int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // The list is fetched afresh on each pass, since a step may add or remove customers.
        // Testing before stepping means a customer who already matches is returned with no frame
        // run.
        for (game::CustomerController* c : customers())
            if (pred(*c)) return c;
        step();
    }
    ADD_FAILURE() << "no such customer within " << maxFrames << " frames";
    return nullptr;
}

game::CustomerController* Shift::waitSeated(bool withSideRequest) {
    return waitFor([&](const game::CustomerController& c) {
        // A customerSideReq of -1 means no side request.
        return c.isOnSeat && !c.isLeaving && (c.customerSideReq != -1) == withSideRequest;
    });
}

void Shift::serve(game::CustomerController& c) {
    c.receiveOrder(c.productIngredientsIDs);
    // The call takes a number one above the stored index, so a customerSideReq of 0 is handed over
    // as 1.
    if (c.customerSideReq != -1) c.receiveSideRequest(c.customerSideReq + 1);
}

}  // namespace game_test
