// The trash bin: tells the plate whether it is close enough to be emptied here, shows an open or
// closed door, and plays the throw-away sound for burnt ingredients.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class TrashBinController : public eng::ComponentOf<TrashBinController> {
public:
    // Sound of throwing away.
    const eng::AudioClip* deleteSfx = nullptr;
    // Kept for scene data; nothing reads it.
    bool canDelete = true;
    // The serving plate.
    eng::GameObject* deliveryPlate = nullptr;
    // Door pictures: [0] closed, [1] open.
    std::vector<const eng::Texture*> state;
    // The plate is nearer than 2 to the bin.
    bool isCloseEnoughToTrashbin = false;
    // Last measured distance to the plate.
    double myDistance = 0;

    void awake() override;
    void update() override;

    // Shows the open door when `_state`, the closed one otherwise.
    void updateDoorState(bool _state);
    // Plays `_sfx` on the bin's audio source.
    void playSfx(const eng::AudioClip* _sfx);

    static void fields(eng::FieldList<TrashBinController>& f);

private:
    void checkDistanceToDelivery();
};

}  // namespace game
