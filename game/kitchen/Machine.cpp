/*
 * Runs one item through a machine as a coroutine that advances once per frame. The three flag
 * pointers are written unchecked and must be set, while the callbacks may be empty. Item and
 * machine are held by reference, so both must outlive the routine.
 */
#include "game/kitchen/Machine.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

eng::Routine processInMachine(const eng::Component& item, Machine& machine, ProcessSteps steps) {
    *steps.processFlag = true;
    *steps.isProcessed = false;
    *steps.isProcessing = true;
    const double processTime = machine.processSeconds();
    const double keepTime = machine.keepSeconds();
    machine.started();
    double t = 0;
    do {
        t += item.time().frameTime / processTime;
        machine.processDone = std::min(t, 1.0);
        co_await eng::nextFrame();
    } while (t < 1);

    *steps.isProcessing = false;
    *steps.isProcessed = true;
    machine.processed();
    if (steps.processed) steps.processed();
    machine.keepDone = 0;
    if (keepTime <= 0) co_return;

    double v = 0;
    do {
        if (!(steps.keepPaused && steps.keepPaused())) v += item.time().frameTime / keepTime;
        // Once the item has left, the share shown freezes, but v still counts on and the routine
        // ends only when it reaches 1.
        if (!(steps.left && steps.left())) machine.keepDone = std::min(v, 1.0);
        if (steps.keeping) steps.keeping(1 - v);
        co_await eng::nextFrame();
    } while (v < 1);

    if (steps.left && steps.left()) co_return;
    *steps.isProcessing = false;
    *steps.isProcessed = true;
    if (steps.spoiled) steps.spoiled();
    machine.spoiled();
}

}  // namespace game
