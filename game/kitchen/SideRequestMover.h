// A side-request item: carried to a customer, or brewed in the coffee maker first.
// (Members other components touch; the behaviour comes with the kitchen.)
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class SideRequestMover : public eng::ComponentOf<SideRequestMover> {
public:
    // Side-request id (1-based), handed to the customer on delivery.
    int sideReqID = 0;
    // A raw item that must be brewed first.
    bool needsProcess = false;
    // Copied from the dispenser; the item finds its machine by tag instead.
    std::string processorTag;
    // [0] raw look, [1] processed look.
    std::vector<const eng::Material*> beforeAfterMat;

    // Shows `_mat` on the item's renderer.
    void setMaterial(const eng::Material* _mat) {
        if (auto* r = gameObject().renderer()) r->setMaterial(_mat);
    }

    static void fields(eng::FieldList<SideRequestMover>& f) {
        f.add("sideReqID", &SideRequestMover::sideReqID);
        f.add("needsProcess", &SideRequestMover::needsProcess);
        f.add("processorTag", &SideRequestMover::processorTag);
        f.add("beforeAfterMat", &SideRequestMover::beforeAfterMat);
    }
};

}  // namespace game
