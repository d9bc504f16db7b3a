// A candy being carried: follows the pointer and, on release, goes to the customer it is close to.
// With "Tap to send" on, a tap on the candy dispenser sends it to the seated customer with the least
// patience left; with nobody to take it the dispenser's icon shakes and no candy is spent.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CandyController;

class CandyMover : public eng::ComponentOf<CandyMover> {
public:
    // The candy follows the pointer.
    bool canGetDragged = true;
    // Position while carried.
    eng::Vec3 _Pos;
    // Where the press that took it from the dispenser went down, and that dispenser.
    eng::Vec2 pressedAt;
    CandyController* dispenser = nullptr;

    void awake() override;
    void update() override;

    static void fields(eng::FieldList<CandyMover>& f);

private:
    void followInputPosition();
    void checkCorrectPlacement();
};

}  // namespace game
