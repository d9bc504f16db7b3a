// The grill: holds one ingredient while it cooks, keeps warm and may burn. The item on it drives
// the process (processInMachine, Machine.h) and writes the flags; the grill shows them through its
// status light.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/kitchen/Machine.h"

namespace game {

class GrillController : public eng::ComponentOf<GrillController>, public Machine {
public:
    // Cooking time, seconds of frame time.
    inline static double grillTimer = 3.0;
    // Keep-warm time before a cooked item burns.
    inline static double grillKeepWarmTimer = 5.0;
    // From the start of cooking until the item leaves for the plate or the trash.
    bool isOn = false;
    // Nothing lies on the grill; a raw item is taken only then.
    bool isEmpty = true;
    // A cooked item is keeping warm.
    bool isWarm = false;
    // The item on the grill has burnt.
    bool isOverburned = false;
    // Cooking begins, cooking ends, the item burns.
    const eng::AudioClip* frySfx = nullptr;
    const eng::AudioClip* readySfx = nullptr;
    const eng::AudioClip* overburnSfx = nullptr;
    // The status light, whose material is swapped.
    eng::GameObject* lightGO = nullptr;
    // [0] idle, [1] keep-warm, [2] burnt.
    std::vector<const eng::Material*> statusMat;

    void start() override;
    void update() override;

    // As a machine: cooks for grillTimer, keeps warm for grillKeepWarmTimer, then burns; on and
    // occupied from the start, frying, ready and burning sounds.
    double processSeconds() const override { return grillTimer; }
    double keepSeconds() const override { return grillKeepWarmTimer; }
    void started() override;
    void processed() override;
    void spoiled() override;

    // Plays `_sfx` on the grill's audio source.
    void playSfx(const eng::AudioClip* _sfx);

    static void fields(eng::FieldList<GrillController>& f);

private:
    void showLight(size_t index);
};

}  // namespace game
