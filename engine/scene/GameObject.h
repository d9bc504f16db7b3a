// Scene objects: a name, exactly one tag, an active flag, an optional parent, a transform, the
// engine attachments it carries (Attachments.h) and its components.
//
// Transform: local position, local Euler angles in degrees (applied z, then x, then y) and local
// scale; the world position is readable and writable; children move with their parent.
// An object is active in the hierarchy when it and all its parents are active.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Attachments.h"

namespace eng {

class Component;
template <class T>
class ComponentOf;
class SceneContext;

class GameObject {
public:
    // Objects are made by the engine (screen load, clone) or by the template loader.
    GameObject(SceneContext* engine, int id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Unique per run, in creation order; 0 for template objects.
    int id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }

    // The object's own active flag.
    bool activeSelf() const { return active_; }
    // Active and all parents active (kept until this object or a parent changes either).
    bool activeInHierarchy() const { return activeKnown_ ? activeCached_ : findActive(); }
    // Deactivating ends the routines of every component in this subtree.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Reparents (nullptr: a root). With keepWorld the world position, rotation and scale stay put.
    void setParent(GameObject* parent, bool keepWorld = true);

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Vec3 localEuler() const { return localEuler_; }
    void setLocalEuler(Vec3 e);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    // World position.
    Vec3 position() const;
    void setPosition(Vec3 p);
    // World Euler angles (exact without shear).
    Vec3 euler() const;
    // Local-to-world matrix, cached until this object or a parent moves.
    const Mat4& worldMatrix() const;
    // World-to-local matrix, cached likewise.
    const Mat4& worldToLocal() const;

    // Engine attachments; null when the object has none.
    Renderer* renderer() { return renderer_ ? &*renderer_ : nullptr; }
    TextMesh* text() { return text_ ? &*text_ : nullptr; }
    BoxCollider* collider() { return collider_ ? &*collider_ : nullptr; }
    AudioSource* audio() { return audio_ ? &*audio_ : nullptr; }
    Camera* camera() { return camera_ ? &*camera_ : nullptr; }
    Anchor* anchor() { return anchor_ ? &*anchor_ : nullptr; }
    const Renderer* renderer() const { return renderer_ ? &*renderer_ : nullptr; }
    const TextMesh* text() const { return text_ ? &*text_ : nullptr; }
    const BoxCollider* collider() const { return collider_ ? &*collider_ : nullptr; }
    const AudioSource* audio() const { return audio_ ? &*audio_ : nullptr; }
    const Camera* camera() const { return camera_ ? &*camera_ : nullptr; }
    const Anchor* anchor() const { return anchor_ ? &*anchor_ : nullptr; }
    Renderer& addRenderer() { return renderer_.emplace(); }
    TextMesh& addText() { return text_.emplace(); }
    BoxCollider& addCollider();
    // Code that changes a collider's centre or size after loading calls this (ray casts cache bounds).
    void colliderChanged() const { boundsValid_ = false; }
    AudioSource& addAudio() { return audio_.emplace(); }
    Camera& addCamera() { return camera_.emplace(); }
    Anchor& addAnchor() { return anchor_.emplace(); }

    // Components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Attaches a component (the engine calls its creation step when the object comes into being).
    Component& addComponent(std::unique_ptr<Component> c);
    // The first component of type T (or of a type made from T), or null.
    template <class T>
    T* getComponent() const {
        using Plain = std::remove_cv_t<T>;
        if constexpr (std::is_base_of_v<ComponentOf<Plain>, Plain>) {
            const void* key = ComponentOf<Plain>::key();
            // Component is only declared here: its key is read where T is known.
            auto keyOf = [](const auto& c) { return c->typeKey(); };
            for (auto& c : components_)
                if (keyOf(c) == key) return static_cast<T*>(c.get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    // The engine as the scene sees it.
    SceneContext& engine() const { return *engine_; }
    // Destroy has been requested and takes effect at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Scene;
    friend class ContentLoader;
    void markMoved();
    bool findActive() const;
    // This object and its subtree work out activeInHierarchy() again on the next ask.
    void forgetActive();

    SceneContext* engine_;
    int id_;
    // What every frame's passes and lookups read, side by side.
    bool active_ = true;
    bool destroyPending_ = false;
    bool inScene_ = false;
    // activeInHierarchy(), once asked; a known value implies the parent's is known too, so
    // forgetting stops at an object that does not know its own.
    mutable bool activeKnown_ = false;
    mutable bool activeCached_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<GameObject*> children_;
    Vec3 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_{1, 1, 1};
    mutable bool worldValid_ = false;
    mutable bool inverseValid_ = false;
    mutable Mat4 world_;
    mutable Mat4 inverse_;
    // World-space x/y extent of the collider (rays run along +z), cached like the matrices.
    mutable bool boundsValid_ = false;
    mutable double bounds_[4] = {0, 0, 0, 0};  // minX, minY, maxX, maxY
    std::optional<Renderer> renderer_;
    std::optional<TextMesh> text_;
    std::optional<BoxCollider> collider_;
    std::optional<AudioSource> audio_;
    std::optional<Camera> camera_;
    std::optional<Anchor> anchor_;
    std::vector<std::unique_ptr<GameObject>> ownedChildren_;  // only in templates
};

}  // namespace eng
