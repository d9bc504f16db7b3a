// Components: behaviour attached to a scene object.
//
// Calls, per component, in this order of life:
//   awake()       creation: when its object comes into being. A screen creates all its objects and
//                 runs all their creation calls before any first-frame call; a clone runs the
//                 creation calls of its components inside the clone operation, before it returns.
//                 Creation runs whether or not the object is active or the component enabled.
//   start()       first frame: once, before the first update().
//   update()      per frame.
//   lateUpdate()  after-all: a second pass once every update() of the frame has run.
// A component that is disabled, or whose object is not active in the hierarchy, gets none of the
// start/update/lateUpdate calls; it keeps its fields. Objects created during a pass get their first
// calls in the next frame. Calls run in creation order of objects, then component order.
//
// Each component type lists its scene-data fields in a static `fields(FieldList<T>&)`; the same list
// loads scene files, fixes up references when an object is cloned, and writes the dump.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace eng {

class SceneContext;
struct Time;
struct InputState;
class PrefStore;
class Random;

class Component {
public:
    Component() = default;
    Component(const Component& o) : typeKey_(o.typeKey_), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    GameObject& gameObject() const { return *object_; }
    // The registered type name ("MainGameController").
    const std::string& typeName() const;
    // A copy for a clone; lifecycle state is not copied.
    virtual std::unique_ptr<Component> cloneComponent() const = 0;
    // Names the concrete type: ComponentOf<T>::key() for a T and every type made from it,
    // null for a component built on Component alone. Lookups by type compare these keys.
    const void* typeKey() const { return typeKey_; }

    // The engine as the scene sees it (engine/scene/SceneContext.h), for brevity in game code.
    SceneContext& engine() const { return object_->engine(); }
    const Time& time() const;
    const InputState& input() const;
    PrefStore& prefs() const;
    Random& random() const;
    // Writes one line to the debug log.
    void log(const std::string& line) const;
    // Starts a routine owned by this component; its first step runs now.
    void startRoutine(Routine r);

private:
    friend class Scene;
    friend class GameObject;
    template <class T>
    friend class ComponentOf;
    const void* typeKey_ = nullptr;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
};

// Base for concrete components: supplies the copy used by clones.
template <class T>
class ComponentOf : public Component {
public:
    ComponentOf() { typeKey_ = key(); }
    std::unique_ptr<Component> cloneComponent() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    // This type's key: the address of a byte of its own (writable, so no linker folds two).
    static const void* key() { return &key_; }

private:
    static inline char key_ = 0;
};

}  // namespace eng
