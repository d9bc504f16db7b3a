// The first shift teaches by doing: a hand shows the next step of the first customer's order (the
// dispenser, the grill for a raw item, the plate, then the customer; its drink after that), one
// step at a time, and waits for the player to do it. It only draws: it has no collider, never
// pauses, never blocks or changes a touch. It is shown on a store that has not seen it through
// (prefkey::firstShiftTaught is not 1), in freeplay or career level 1, and goes for good once the
// first customer has paid.
//
// Two things are shown once, when they first come up (in the teaching shift or a later one, on a
// store whose first shift was taught): a drink a customer asks for (when the first customer asked
// for none, the first drink asked for after that), from its dispenser to the customer; and a
// candy, from the candy jar to the first customer whose patience is down to half while candies
// are left, shown before anything else until that customer has a candy or has gone.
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
    // What the hand shows now: "", "drag", "point", and from what to what (object names), and what
    // for: "order" (the first customer's order and drink), "drink" or "candy" (shown once).
    std::string step;
    std::string showing;
    std::string from;
    std::string to;

    void start() override;
    void update() override;

    static void fields(eng::FieldList<FirstShiftHand>& f);

private:
    // What one look over the customers found (null: nobody).
    struct Seen {
        CustomerController* first = nullptr;      // the first still waiting for something
        CustomerController* thirsty = nullptr;    // the first in its seat waiting for a drink
        CustomerController* impatient = nullptr;  // the first in its seat down to half patience
        CustomerController* drinkFor = nullptr;   // the one a drink is shown with (maybe leaving)
        CustomerController* candyFor = nullptr;   // the one a candy is shown with (maybe leaving)
    };
    // Picks the next step of the first order for the customer `c` (null: none waits); false when
    // there is nothing to show.
    bool nextStep(CustomerController* c, eng::GameObject*& a, eng::GameObject*& b, bool& point);
    // The next step of a customer's drink; false when there is none to show.
    bool drinkStep(eng::GameObject* customer, int side, eng::GameObject*& a, eng::GameObject*& b, bool& point);
    // The drink and candy shown once: picks, follows and ends their showings.
    bool drinkOnce(const Seen& seen, eng::GameObject*& a, eng::GameObject*& b, bool& point);
    bool candyOnce(const Seen& seen, eng::GameObject*& a, eng::GameObject*& b);
    void taught(const char* key, bool& pending);
    void place(eng::GameObject* a, eng::GameObject* b, bool point);
    void finish();
    double phase_ = 0;
    eng::Vec3 picScale_{1, 1, 1};
    std::string shown_;
    std::string key_;  // this frame's step, kept to reuse its room
    // Still to be shown once, and the customer (object id) each is being shown with.
    bool drinkPending_ = false;
    bool candyPending_ = false;
    int drinkFor_ = 0;
    int candyFor_ = 0;
    int candiesAtStart_ = 0;
};

}  // namespace game
