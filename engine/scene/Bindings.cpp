/*
 * Fires operations named in scene data, and checks at load the ones that take a screen name. A tap
 * that begins and ends on the same object, or a delay that runs out, leads to invokeBoundCall,
 * which looks up the target's component by registered type name and runs the operation from that
 * type's table. The checks hung on in registerBindings run while content loads, so a wrong screen
 * name stops the load and not a later tap.
 */
#include "engine/scene/Bindings.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"

namespace eng {

namespace {
template <class T>
void callFields(FieldList<T>& f) {
    f.add("target", static_cast<GameObject* T::*>(&BoundCall::target));
    f.add("component", static_cast<std::string T::*>(&BoundCall::component));
    f.add("operation", static_cast<std::string T::*>(&BoundCall::operation));
    f.add("intArg", static_cast<int T::*>(&BoundCall::intArg));
    f.add("textArg", static_cast<std::string T::*>(&BoundCall::textArg));
}
}  // namespace

// Takes the first component whose type name matches, enabled or not; the target's later components
// of that type are not tried.
void invokeBoundCall(const Component& from, const BoundCall& call) {
    SceneContext& e = from.engine();
    const std::string who = from.gameObject().name();
    if (!call.target) {
        from.log(who + ": bound call has no target");
        return;
    }
    for (const auto& c : call.target->components()) {
        const ComponentType* t = e.registry().typeOf(*c);
        if (!t || t->name != call.component) continue;
        auto op = t->operations.find(call.operation);
        if (op == t->operations.end()) break;
        OpArg arg;
        arg.integer = call.intArg;
        arg.text = call.textArg;
        op->second(*c, arg);
        return;
    }
    from.log(who + ": no operation " + call.component + "." + call.operation + " on " + call.target->name());
}

void TapBinding::update() {
    const InputState& in = input();
    auto over = [&] {
        const RayHit hit = engine().raycastScreen(in.pointer);
        return hit.object == &gameObject();
    };
    // The press is handled before the release, so a tap that starts and ends within one frame
    // still fires.
    if (in.buttonPressed) pressedHere_ = over();
    if (in.buttonReleased) {
        const bool fire = pressedHere_ && over();
        // Cleared on every release, so a press here that ends elsewhere cannot fire on a later
        // release.
        pressedHere_ = false;
        if (fire) invokeBoundCall(*this, *this);
    }
}

void TapBinding::fields(FieldList<TapBinding>& f) { callFields(f); }

void TimerBinding::start() { startRoutine(run()); }

Routine TimerBinding::run() {
    co_await seconds(delay);
    invokeBoundCall(*this, *this);
}

void ScreenMusic::awake() { engine().playMusic(tune); }

void TimerBinding::fields(FieldList<TimerBinding>& f) {
    callFields(f);
    f.add("delay", &TimerBinding::delay);
}

namespace {
// A bound call to an operation that takes a screen name must name a screen that exists.
template <class T>
std::optional<LoadProblem> checkScreenCalls(const Registry& registry, const std::vector<const T*>& calls,
                                            const FieldContext& ctx) {
    // The index goes back in the LoadProblem, from which the loader finds the object to name.
    for (size_t i = 0; i < calls.size(); ++i) {
        const ComponentType* type = registry.find(calls[i]->component);
        if (!type || !type->screenOperations.count(calls[i]->operation)) continue;
        try {
            requireScreen(calls[i]->textArg, ctx);
        } catch (const FieldError& e) {
            return LoadProblem{i, "textArg", e.what()};
        }
    }
    return std::nullopt;
}
}  // namespace

// The check lambdas hold the registry by reference, so it must outlive them.
void registerBindings(Registry& registry) {
    registry.add<TapBinding>("TapBinding").check([&registry](const std::vector<const TapBinding*>& calls, const FieldContext& ctx) {
        return checkScreenCalls(registry, calls, ctx);
    });
    registry.add<TimerBinding>("TimerBinding").check([&registry](const std::vector<const TimerBinding*>& calls, const FieldContext& ctx) {
        return checkScreenCalls(registry, calls, ctx);
    });
    registry.add<DebugLog>("DebugLog").op("write", &DebugLog::write);
    registry.add<ScreenMusic>("Music");
}

}  // namespace eng
