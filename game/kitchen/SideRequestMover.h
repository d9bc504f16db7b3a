// A side-request item: carried to a customer, or dropped into the coffee maker to brew first and
// then carried out of it. The customer's request bubble shows a switched-off copy.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class SideRequestMover : public eng::ComponentOf<SideRequestMover> {
public:
    // Side-request id (1-based), handed to the customer on delivery.
    int sideReqID = 0;
    // A raw item that must be brewed first.
    bool needsProcess = false;
    // Brewing has begun.
    bool processFlag = false;
    // Brewing has finished.
    bool isProcessed = false;
    // Brewing is under way.
    bool isProcessing = false;
    // The first drag of a raw item has ended.
    bool isFinished = false;
    // Copied from the dispenser; the item finds its machine by tag instead.
    std::string processorTag;
    // [0] raw look, [1] processed look.
    std::vector<const eng::Material*> beforeAfterMat;
    // The coffee maker.
    eng::GameObject* processorMachine = nullptr;
    // What the item is headed for: the coffee maker, or none.
    eng::GameObject* target = nullptr;
    // Still following the pointer during the first drag.
    bool canGetDragged = true;
    // Reach of a drop into the machine and of its highlight.
    double minDeliveryDistance = 1.0;
    // The last pick ray and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;
    // Position while a processed item is carried.
    eng::Vec3 tmpPos;
    // Last distance between target and item.
    double myDistance = 0;
    // Position during the first drag.
    eng::Vec3 _Pos;
    // Where the press that picked the drink went down (screen pixels), and the dispenser it came
    // from: with "Tap to send" a release there sends the drink on, and the dispenser shakes when
    // a tap can send it nowhere.
    eng::Vec2 pressedAt;
    eng::GameObject* dispenser = nullptr;

    void awake() override;
    void update() override;

    // Shows `_mat` on the item's renderer.
    void setMaterial(const eng::Material* _mat);

    static void fields(eng::FieldList<SideRequestMover>& f);

private:
    // The dispenser shakes: a tap could send its drink nowhere.
    void shakeDispenser();
    void followInputPosition();
    void checkCorrectPlacement();
    void checkCorrectPlacementOnProcessor();
    void manageSecondDrag();
    void changeTargetsColor(eng::GameObject* _target);
    eng::Routine processRawSideReq();
    eng::Routine followInputTimeIndependent();
};

}  // namespace game
