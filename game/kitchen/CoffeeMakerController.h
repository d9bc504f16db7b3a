// The coffee maker: brews one raw side request at a time. The item inside drives the brewing
// (processInMachine, Machine.h) and writes the flags; the machine shows them with its status light and pouring stream.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/kitchen/Machine.h"

namespace game {

class CoffeeMakerController : public eng::ComponentOf<CoffeeMakerController>, public Machine {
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

    // As a machine: brews for processTimer, on and occupied from the start with its sound; off
    // once brewed, still occupied until the drink leaves. A drink never spoils.
    double processSeconds() const override { return processTimer; }
    void started() override;
    void processed() override { isOn = false; }

    // Plays the brewing sound.
    void playSfx();

    static void fields(eng::FieldList<CoffeeMakerController>& f);

private:
    void showState(bool brewing);
};

}  // namespace game
