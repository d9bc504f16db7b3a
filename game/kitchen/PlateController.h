// The serving plate: ingredients stack on it; dragged to a customer it hands over the stack,
// dragged to the trash bin it is emptied at a cost, and then it returns to where it started.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class CustomerController;

class PlateController : public eng::ComponentOf<PlateController> {
public:
    // The plate can be carried; false for a short while after every return.
    inline static bool canDeliverOrder = false;
    // Where the plate rests and returns to.
    eng::Vec3 initialPosition;
    eng::Vec2 homeLaidOut;  // the layout's place of the plate when initialPosition was taken
    // The trash bin.
    eng::GameObject* trashbin = nullptr;
    // Played when the plate is emptied into the bin.
    const eng::AudioClip* trashSfx = nullptr;
    // Floating money text for the trash loss.
    const eng::Template* money3dText = nullptr;
    // The last pick ray and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;
    // Last pointer point used while carrying.
    eng::Vec3 _Pos;
    // Where the press that picked the plate went down (screen pixels): with "Tap to send" a
    // release there sends the plate to the customer waiting for its stack.
    eng::Vec2 pressedAt;

    void awake() override;
    void update() override;

    static void fields(eng::FieldList<PlateController>& f);

private:
    void manageDeliveryDrag();
    eng::Routine createDeliveryPackage();
    // Hands the stack to `chosen`, empties the plate and brings it back.
    void handOver(CustomerController& chosen);
    // Waits for the release of a press on the empty plate; a tap shakes it.
    eng::Routine shakeIfTapped();
    void resetPosition();
    eng::Routine reactivate();
    void playSfx(const eng::AudioClip* _sfx);
};

}  // namespace game
