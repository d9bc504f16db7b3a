// An ingredient item: follows the pointer from its dispenser, lands on the plate or cooks on the
// grill, keeps warm there and may burn; a cooked item is carried on to the plate, a burnt one to
// the trash bin.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class ProductMover : public eng::ComponentOf<ProductMover> {
public:
    // Ingredient id (1-based), recorded by the plate's delivery queue.
    int factoryID = 0;
    // A raw item that must be cooked on the grill.
    bool needsProcess = false;
    // The item lies on the grill (cooking has begun).
    bool processFlag = false;
    // Cooking is complete.
    bool isProcessed = false;
    // The keep-warm time ran out.
    bool isOverburned = false;
    // Cooking is under way.
    bool isProcessing = false;
    // Copied from the dispenser; not consulted.
    std::string processorTag;
    // [1] cooked look, [2] overburned look.
    std::vector<const eng::Material*> beforeAfterMat;
    // Where the item goes next: plate, grill or trash bin.
    eng::GameObject* target = nullptr;
    // Still following the pointer from the dispenser.
    bool canGetDragged = true;
    // The kitchen objects the item talks to.
    eng::GameObject* serverPlate = nullptr;
    eng::GameObject* grill = nullptr;
    eng::GameObject* trashBin = nullptr;
    // The first drop has been handled.
    bool isFinished = false;
    // Reach of a drop and of the target highlight.
    double minDeliveryDistance = 1.0;
    // Last pointer point of the carry routines.
    eng::Vec3 tmpPos;
    // The last pick ray and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;
    // Floating money text used for the trash loss.
    const eng::Template* money3dText = nullptr;
    // Last distance to the highlighted target.
    double myDistance = 0;
    // Last pointer point while following from the dispenser.
    eng::Vec3 _Pos;
    // Where the press that picked the item went down (screen pixels), and the dispenser it came
    // from: with "Tap to send" a release there sends the item on, and the dispenser shakes when
    // a tap can send its item nowhere.
    eng::Vec2 pressedAt;
    eng::GameObject* dispenser = nullptr;

    void start() override;
    void update() override;

    static void fields(eng::FieldList<ProductMover>& f);

private:
    void followInputPosition();
    void checkCorrectPlacement();
    void checkCorrectPlacementOnProcessor();
    // The item goes where it was let go, with a puff (and, when `raw`, the line to grill it).
    void dropAway(bool raw);
    void manageSecondDrag();
    void manageDiscard();
    void changeTargetsColor(eng::GameObject* _target);
    // Shared by both picks from the grill: the ray must hit this item under `tag`.
    bool pickedFromGrill(const char* wantedTag);
    void landOnPlate();
    void snapBackOntoGrill();
    eng::Routine processRawIngredient();
    eng::Routine followInputTimeIndependent();
    eng::Routine discardIngredient();
};

}  // namespace game
