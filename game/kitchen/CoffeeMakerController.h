// The coffee maker: brews one raw side request at a time. The item inside drives the brewing and
// writes the flags; the machine shows them with its status light and pouring stream.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CoffeeMakerController : public eng::ComponentOf<CoffeeMakerController> {
public:
    // Brewing time, seconds of frame time.
    inline static double processTimer = 5.0;
    // A drink is brewing.
    bool isOn = false;
    // Nothing is in the machine; a raw side request is taken only then.
    bool isEmpty = true;
    // Played when brewing begins.
    const eng::AudioClip* processSfx = nullptr;
    // The status light and the pouring stream shown while brewing.
    eng::GameObject* lightGO = nullptr;
    eng::GameObject* pourGO = nullptr;
    // [0] idle, [1] brewing.
    std::vector<const eng::Material*> statusMat;

    void start() override;
    void update() override;

    // Plays the brewing sound.
    void playSfx();

    static void fields(eng::FieldList<CoffeeMakerController>& f);

private:
    void showState(bool brewing);
};

}  // namespace game
