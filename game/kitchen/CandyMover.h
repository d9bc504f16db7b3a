// A candy being carried: follows the pointer and, on release, goes to the customer it is close to.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CandyMover : public eng::ComponentOf<CandyMover> {
public:
    // The candy follows the pointer.
    bool canGetDragged = true;
    // Position while carried.
    eng::Vec3 _Pos;

    void awake() override;
    void update() override;

    static void fields(eng::FieldList<CandyMover>& f);

private:
    void followInputPosition();
    void checkCorrectPlacement();
};

}  // namespace game
