// An ingredient item: follows the pointer from its dispenser, lands on the plate or cooks on the
// grill, and may burn. (Members other components touch; the behaviour comes with the kitchen.)
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class ProductMover : public eng::ComponentOf<ProductMover> {
public:
    // Ingredient id (1-based), recorded by the plate's delivery queue.
    int factoryID = 0;
    // A raw item that must be cooked on the grill.
    bool needsProcess = false;
    // Copied from the dispenser; not consulted.
    std::string processorTag;
    // [1] cooked look, [2] overburned look.
    std::vector<const eng::Material*> beforeAfterMat;
    // Floating money text used for the trash loss.
    const eng::Prefab* money3dText = nullptr;

    static void fields(eng::FieldList<ProductMover>& f) {
        f.add("factoryID", &ProductMover::factoryID);
        f.add("needsProcess", &ProductMover::needsProcess);
        f.add("processorTag", &ProductMover::processorTag);
        f.add("beforeAfterMat", &ProductMover::beforeAfterMat);
        f.add("money3dText", &ProductMover::money3dText);
    }
};

}  // namespace game
