// An ingredient dispenser: a drag that starts on it makes an item of its ingredient, ready for the
// plate or raw for the grill, which then follows the pointer. Owns the kitchen-wide hand flag.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class IngredientsController : public eng::ComponentOf<IngredientsController> {
public:
    // Templates of all ingredient kinds, indexed by ingredient id - 1.
    std::vector<const eng::Template*> ingredientsArray;
    // The ingredient id this dispenser makes (1-based).
    int factoryID = 0;
    // True: raw items for the grill; false: ready items for the plate.
    bool needsProcess = false;
    // Copied into each raw item made here.
    std::string processorTag;
    // Seconds after a creation before this dispenser creates again.
    double delayTime = 1.0;
    // The dispenser is armed.
    bool canCreate = true;
    // Something has been picked up and the press has not been released yet; one pick per gesture.
    inline static bool itemIsInHand = false;
    // Played when an item is made.
    const eng::AudioClip* itemPick = nullptr;
    // The last pick ray and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void awake() override;
    void update() override;

    static void fields(eng::FieldList<IngredientsController>& f);

private:
    void managePlayerDrag();
    void createIngredient();
    void createRawIngredient();
    void playSfx(const eng::AudioClip* _sfx);
    eng::Routine reactivate();
};

}  // namespace game
