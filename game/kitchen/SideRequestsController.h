// A side-request dispenser: a drag that starts on it makes a drink, ready to hand to a customer
// or raw for the coffee maker, which then follows the pointer.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class SideRequestsController : public eng::ComponentOf<SideRequestsController> {
public:
    // A deliverable side request is being carried; customers measure their distance to it then.
    inline static bool canDeliverSideRequest = false;
    // True: raw items for the coffee maker; false: ready items.
    bool needsProcess = false;
    // Copied into each raw item made here.
    std::string processorTag;
    // [0] raw look, [1] processed look; the dispenser shows [0] when it makes raw items.
    std::vector<const eng::Material*> beforeAfterMat;
    // Templates of all side-request kinds, indexed by side-request id - 1.
    std::vector<const eng::Template*> sideRequestsArray;
    // The side-request id this dispenser makes (1-based).
    int sideReqID = 0;
    // Seconds after a creation before this dispenser creates again.
    double delayTime = 1.0;
    // The dispenser is armed.
    bool canCreate = true;
    // Played when an item is made.
    const eng::AudioClip* itemPick = nullptr;
    // The last pick ray and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void awake() override;
    void update() override;

    static void fields(eng::FieldList<SideRequestsController>& f);

private:
    eng::Routine managePlayerDrag();
    void createSideRequest();
    void createRawSideRequest();
    void playSfx(const eng::AudioClip* _sfx);
    eng::Routine reactivate();
};

}  // namespace game
