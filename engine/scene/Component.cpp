/*
 * Passes a component's requests on to the SceneContext of its object, so none of these calls may
 * be made before the component is attached, for example from a constructor.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"

namespace eng {

const std::string& Component::typeName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string unknown = "?";
    const ComponentType* t = engine().registry().typeOf(*this);
    return t ? t->name : unknown;
}

const Time& Component::time() const { return engine().time(); }
const InputState& Component::input() const { return engine().input(); }
PrefStore& Component::prefs() const { return engine().prefs(); }
Random& Component::random() const { return engine().random(); }

void Component::log(const std::string& line) const { engine().log().write(engine().time().frame, line); }

void Component::startRoutine(Routine r) {
    SceneContext& e = engine();
    e.scheduler().start(this, std::move(r), e.time().frame, e.time().time, e.log());
}

}  // namespace eng
