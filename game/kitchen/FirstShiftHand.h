// The first shift teaches by doing: a hand shows the next step of the first customer's order (the
// dispenser, the grill for a raw item, the plate, then the customer; its drink after that), one
// step at a time, and waits for the player to do it. It only draws: it has no collider, never
// pauses, never blocks or changes a touch. It is shown on a store that has not seen it through
// (prefkey::firstShiftTaught is not 1), in freeplay or career level 1, and goes for good once the
// first customer has paid.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CustomerController;

class FirstShiftHand : public eng::ComponentOf<FirstShiftHand> {
public:
    // The hand picture (its fingertip at the object's position).
    eng::GameObject* hand = nullptr;
    // Seconds of one showing: appear, move from the start to the end point, rest, vanish.
    double cycle = 1.8;
    // Teaching in this shift (decided at the first frame).
    bool teaching = false;
    // What the hand shows now: "", "drag", "point", and from what to what (object names).
    std::string step;
    std::string from;
    std::string to;

    void start() override;
    void update() override;

    static void fields(eng::FieldList<FirstShiftHand>& f);

private:
    // Picks the next step for the customer `c` (null: none waits); false when there is nothing
    // to show.
    bool nextStep(CustomerController* c, eng::GameObject*& a, eng::GameObject*& b, bool& point);
    void place(eng::GameObject* a, eng::GameObject* b, bool point);
    void finish();
    double phase_ = 0;
    eng::Vec3 picScale_{1, 1, 1};
    std::string shown_;
    std::string key_;  // this frame's step, kept to reuse its room
};

}  // namespace game
