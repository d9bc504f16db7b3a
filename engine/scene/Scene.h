// The live scene of the current screen: its objects in creation order, the lifecycle passes,
// clone and destroy, find by tag, and ray casts.
//
// Destroy timing: destroy() marks the object (and its subtree); it and its routines go away at
// the end of the frame, after the after-all calls. A delayed destroy waits that many seconds of
// scaled game time. Find by tag never returns an object whose destroy is pending. When a destroy
// takes effect, every object field of the surviving components (those in their field tables) that
// pointed into the destroyed objects becomes null, so a kept reference never dangles.
//
// Drawing only: a squash (a held button) and poses (an entry animation) change how an object's
// subtree is drawn, never its transform, so colliders, ray casts, dumps and game code see the true
// positions. Both are kept by object id and forgotten on a screen change.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace eng {

class SceneContext;
class Component;

// A ray from the camera plane toward +z.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
};

// The nearest collider a ray met.
struct RayHit {
    GameObject* object = nullptr;
    double distance = 0;
    Vec3 point;
    explicit operator bool() const { return object != nullptr; }
};

class Scene {
public:
    explicit Scene(SceneContext& engine) : engine_(engine) {}
    ~Scene();

    // A new empty root object (creation calls run when its components are added via create()).
    GameObject& createObject(const std::string& name);
    // Runs the creation call of every component of `obj`'s subtree that has not had it.
    void awakeTree(GameObject& obj);
    // Copies a template at a world position and Euler rotation; the copy's creation calls run
    // before this returns. The copy is named after the template plus "(Clone)".
    GameObject* clone(const Template& tpl, Vec3 position, Vec3 euler);
    // Same, copying a live object tree.
    GameObject* clone(const GameObject& original, Vec3 position, Vec3 euler);
    // Marks `obj` and its children for destruction at the end of the frame (or after `delay`).
    void destroy(GameObject* obj, double delay = 0);

    // The first active object with the tag, in creation order, or null.
    GameObject* findWithTag(const std::string& tag) const;
    // Every active object with the tag, in creation order.
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    // The first active object with the name, or null.
    GameObject* findByName(const std::string& name) const;
    // Every live object, in creation order.
    const std::vector<GameObject*>& objects() const { return order_; }
    // The main camera: the first active object with a camera.
    GameObject* mainCamera() const;

    // Nearest hit among enabled colliders on objects active in the hierarchy; a ray that starts
    // inside a box does not hit it. Ties go to the object created first.
    RayHit raycast(const Ray& ray) const;
    // Tells the scene that the set of objects with colliders changed.
    void collidersChanged() { collidersDirty_ = true; }

    // Draws one object and its subtree scaled by `factor` in x and y about the object's world
    // position (a held button), without touching any transform: ray casts, the dump and game code
    // see the true scale. Null (or a factor of 1) draws everything as it is. Kept by id, so an
    // object destroyed meanwhile simply stops being drawn; a screen change forgets it.
    void setDrawSquash(const GameObject* obj, double factor);
    int drawSquashId() const { return squashId_; }
    double drawSquashFactor() const { return squashFactor_; }

    // How one object and its subtree are drawn for a moment: moved by `offset` (z too, a smaller
    // z drawn nearer), scaled by `scale` in x and y about the object's world position, every
    // colour's alpha multiplied by `alpha` (0 draws nothing). An object inside a posed subtree
    // that has a pose of its own is drawn by its own pose only (nearest wins); a squash inside a
    // posed subtree applies first. The identity pose (or null) takes the object's pose away.
    struct DrawPose {
        Vec3 offset;
        double scale = 1;
        double alpha = 1;
        friend bool operator==(const DrawPose&, const DrawPose&) = default;
    };
    void setDrawPose(const GameObject* obj, const DrawPose& pose);
    // The pose drawn for an object id (its own only), or null.
    const DrawPose* drawPoseOf(int id) const;
    bool hasDrawPoses() const { return !poses_.empty(); }

    // Lifecycle passes, called by Engine::step.
    void startPass();
    void updatePass();
    void lateUpdatePass();
    // Destroys what is due; returns the number destroyed.
    size_t flushDestroys(double now);
    // Ends everything (screen change).
    void clear();

private:
    friend class GameObject;
    GameObject* copyTree(const GameObject& src, GameObject* parent, ObjectMap& map);
    void adopt(std::unique_ptr<GameObject> obj);
    void collectSubtree(GameObject* obj, std::vector<GameObject*>& out);
    template <class Call>
    void eachComponent(Call call);

    SceneContext& engine_;
    std::vector<std::unique_ptr<GameObject>> store_;
    std::vector<GameObject*> order_;
    struct Delayed {
        GameObject* obj;
        double at;
    };
    std::vector<Delayed> delayed_;
    std::vector<GameObject*> doomed_;
    int squashId_ = 0;
    double squashFactor_ = 1;
    std::vector<std::pair<int, DrawPose>> poses_;
    mutable bool collidersDirty_ = true;
    mutable std::vector<GameObject*> colliders_;
};

}  // namespace eng
