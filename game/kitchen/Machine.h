// The kitchen's machines (the grill, the coffee maker) as the item inside one sees them, and the
// one processing routine every machine runs: a new machine implements Machine and its item's
// mover hands its own steps to processInMachine.
//
// The routine, started by the item when it lands in a free machine (its first step at once):
//   1. the item's processFlag and isProcessing set, isProcessed cleared; machine.started()
//   2. processSeconds() of frame time (a pause stops it; what the hands do does not)
//   3. isProcessing cleared, isProcessed set; machine.processed(), then steps.processed()
//   4. a machine whose items keep for keepSeconds() (0: they never spoil, the routine ends):
//      that much frame time, standing still while steps.keepPaused() says so, steps.keeping
//      told what is left in every frame; then, unless steps.left() says the item has gone,
//      steps.spoiled(), then machine.spoiled().
// Both times are read once, when the item goes in. The machine's processDone and keepDone follow
// the two timers.
#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

class Machine {
public:
    virtual ~Machine() = default;
    // Seconds of frame time an item takes (cooking, brewing).
    virtual double processSeconds() const = 0;
    // Seconds a processed item keeps in the machine before it spoils; 0: it never does.
    virtual double keepSeconds() const { return 0; }
    // An item went in: the machine is on and occupied, and makes its sound.
    virtual void started() = 0;
    // The item is processed.
    virtual void processed() = 0;
    // The processed item spoiled in the machine.
    virtual void spoiled() {}

    // For the machine's looks only (nothing that decides reads them): the share (0 to 1) of the
    // processing time gone, and of the keep time gone while the item is still in the machine.
    double processDone = 0;
    double keepDone = 0;
};

// What the item does at each step of the routine; the flags are the item's own fields.
struct ProcessSteps {
    bool* processFlag = nullptr;
    bool* isProcessing = nullptr;
    bool* isProcessed = nullptr;
    // The item's own change once processed (its tag, name, look, where it goes next).
    std::function<void()> processed;
    // The keep time stands still while this is true.
    std::function<bool()> keepPaused;
    // Every frame of the keep time, with the share of it left (1 down to 0).
    std::function<void(double left)> keeping;
    // True when the item has left the machine, so it does not spoil.
    std::function<bool()> left;
    // The item's own change when it spoils.
    std::function<void()> spoiled;
};

// The processing routine of `item` in `machine`; `item` owns it (Component::startRoutine).
eng::Routine processInMachine(const eng::Component& item, Machine& machine, ProcessSteps steps);

}  // namespace game
