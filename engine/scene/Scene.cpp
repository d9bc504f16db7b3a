/*
 * Owns the scene's objects and drives them through creation, per-frame passes, ray casts and
 * removal. store_ holds ownership while order_ lists the same objects in creation order, which
 * searches and passes follow. Cloning copies a tree, remaps its fields and only then wakes it; a
 * component must be awoken before the start pass takes it, and started before it is updated.
 * destroy() marks objects or notes a later time, and flushDestroys() unlinks and frees them.
 * Adding or freeing objects has the collider list rebuilt on the next ray cast.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/Component.h"

namespace eng {

Scene::~Scene() { clear(); }

GameObject& Scene::createObject(const std::string& name) {
    auto obj = std::make_unique<GameObject>(&engine_, engine_.nextObjectId(), name);
    GameObject& ref = *obj;
    adopt(std::move(obj));
    return ref;
}

void Scene::adopt(std::unique_ptr<GameObject> obj) {
    obj->inScene_ = true;
    order_.push_back(obj.get());
    store_.push_back(std::move(obj));
    collidersDirty_ = true;
}

// Wakes parents before their children. The tree is collected first, so children that an awake()
// adds or moves do not disturb the walk; children added that way are not visited here.
void Scene::awakeTree(GameObject& obj) {
    std::vector<GameObject*> tree;
    collectSubtree(&obj, tree);
    for (GameObject* o : tree) {
        // Index loop: an awake() may add components to its own object.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_) continue;
            // Set before the call, so an awake() that leads back here for the same object does not
            // wake this component twice.
            c.awoken_ = true;
            c.awake();
        }
    }
}

void Scene::collectSubtree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (size_t i = 0; i < obj->children_.size(); ++i) collectSubtree(obj->children_[i], out);
}

// Copies depth first and records original-to-copy pairs in map. Component fields are not remapped
// here; that needs the finished map, so clone() does it afterwards.
GameObject* Scene::copyTree(const GameObject& src, GameObject* parent, ObjectMap& map) {
    GameObject& o = createObject(src.name_);
    map[&src] = &o;
    o.tag_ = src.tag_;
    o.active_ = src.active_;
    o.localPosition_ = src.localPosition_;
    o.localEuler_ = src.localEuler_;
    o.localScale_ = src.localScale_;
    o.renderer_ = src.renderer_;
    o.text_ = src.text_;
    o.collider_ = src.collider_;
    o.audio_ = src.audio_;
    // A copy starts silent with its play counters at zero, even when the original is playing.
    if (o.audio_) {
        o.audio_->playing = false;
        o.audio_->playedFor = 0;
        o.audio_->plays = 0;
    }
    o.camera_ = src.camera_;
    o.anchor_ = src.anchor_;
    for (const auto& c : src.components_) o.addComponent(c->cloneComponent());
    if (parent) {
        // Linked by hand rather than with setParent(): the local transform is already the wanted
        // one, so no world pose has to be preserved.
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    o.forgetActive();
    for (const GameObject* child : src.children_) copyTree(*child, &o, map);
    return &o;
}

namespace {
void remapTree(SceneContext& engine, GameObject& root, const ObjectMap& map) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components()) {
            if (const ComponentType* t = engine.registry().typeOf(*c))
                for (const auto& f : t->fields) f.remap(*c, map);
        }
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
}
}  // namespace

GameObject* Scene::clone(const Template& tpl, Vec3 position, Vec3 euler) {
    if (!tpl.root) return nullptr;
    GameObject* copy = clone(*tpl.root, position, euler);
    return copy;
}

GameObject* Scene::clone(const GameObject& original, Vec3 position, Vec3 euler) {
    ObjectMap map;
    GameObject* root = copyTree(original, nullptr, map);
    root->name_ += "(Clone)";
    // The copy's root has no parent, so these local values are also its world position and
    // rotation. Its scale stays the original's local scale.
    root->localPosition_ = position;
    root->localEuler_ = euler;
    root->markMoved();
    // Must come before awakeTree(), so that awake() already sees the remapped fields.
    remapTree(engine_, *root, map);
    awakeTree(*root);
    return root;
}

// Without a delay the whole subtree is marked at once, which hides it from searches and ray casts,
// but the memory stays until flushDestroys(). Null, objects outside the scene and repeated
// requests are ignored.
void Scene::destroy(GameObject* obj, double delay) {
    if (!obj || !obj->inScene_ || obj->destroyPending_) return;
    if (delay > 0) {
        // A delayed object stays fully in play until it is due: with delay 2 at time 10 it is
        // noted for time 12. Several entries for one object may coexist; flushDestroys() drops the
        // leftovers.
        delayed_.push_back({obj, engine_.time().time + delay});
        return;
    }
    std::vector<GameObject*> tree;
    collectSubtree(obj, tree);
    for (GameObject* o : tree) o->destroyPending_ = true;
    doomed_.push_back(obj);
}

GameObject* Scene::findWithTag(const std::string& tag) const {
    for (GameObject* o : order_)
        if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : order_)
        if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* Scene::findByName(const std::string& name) const {
    for (GameObject* o : order_)
        if (!o->destroyPending_ && o->name_ == name && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* Scene::mainCamera() const {
    for (GameObject* o : order_)
        if (o->camera_ && !o->destroyPending_ && o->activeInHierarchy()) return o;
    return nullptr;
}

// Returns the nearest enabled, active box that the ray enters at or ahead of its origin. On equal
// distance the object created first wins, because a later hit must be strictly nearer.
RayHit Scene::raycast(const Ray& ray) const {
    if (collidersDirty_) {
        colliders_.clear();
        for (GameObject* o : order_)
            if (o->collider_) colliders_.push_back(o);
        collidersDirty_ = false;
    }
    RayHit best;
    double bestT = std::numeric_limits<double>::infinity();
    const bool alongZ = ray.direction.x == 0 && ray.direction.y == 0 && ray.direction.z > 0;
    for (GameObject* o : colliders_) {
        const BoxCollider& box = *o->collider_;
        if (!box.enabled || o->destroyPending_) continue;
        // Needed even when the cached bounds are used: while this matrix is valid, a parent's
        // markMoved() walks down to this object and clears boundsValid_ as well.
        const Mat4& world = o->worldMatrix();
        if (alongZ) {
            // Cheap reject first: the box's world x/y extent must contain the ray's x/y.
            if (!o->boundsValid_) {
                double b[4] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
                // The three bits of corner choose the side on x, y and z: corner 5 (binary 101) of
                // a size 2 box centred at 0 is (1, -1, 1). All eight are needed because rotation
                // can make any of them the extreme one.
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 local{box.center.x + ((corner & 1) ? 0.5 : -0.5) * box.size.x,
                                     box.center.y + ((corner & 2) ? 0.5 : -0.5) * box.size.y,
                                     box.center.z + ((corner & 4) ? 0.5 : -0.5) * box.size.z};
                    const Vec3 w = world.transformPoint(local);
                    b[0] = std::min(b[0], w.x);
                    b[1] = std::min(b[1], w.y);
                    b[2] = std::max(b[2], w.x);
                    b[3] = std::max(b[3], w.y);
                }
                std::copy(b, b + 4, o->bounds_);
                o->boundsValid_ = true;
            }
            if (ray.origin.x < o->bounds_[0] || ray.origin.x > o->bounds_[2] || ray.origin.y < o->bounds_[1] ||
                ray.origin.y > o->bounds_[3])
                continue;
        }
        if (!o->activeInHierarchy()) continue;
        // Exact test in the box's own space (an affine map keeps the ray parameter).
        const Mat4& inv = o->worldToLocal();
        const Vec3 lo = inv.transformPoint(ray.origin);
        const Vec3 ld = inv.transformVector(ray.direction);
        // Narrows the ray to the stretch lying between all three pairs of faces. For a size 2 box
        // at the origin and a ray from z = -5 along +z, the z faces give t = 4 and 6, so the ray
        // enters at 4.
        double tmin = -std::numeric_limits<double>::infinity(), tmax = std::numeric_limits<double>::infinity();
        const double po[3] = {lo.x, lo.y, lo.z}, pd[3] = {ld.x, ld.y, ld.z};
        const double c[3] = {box.center.x, box.center.y, box.center.z};
        const double h[3] = {std::abs(box.size.x) / 2, std::abs(box.size.y) / 2, std::abs(box.size.z) / 2};
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            const double mn = c[a] - h[a], mx = c[a] + h[a];
            // Parallel to this pair of faces: dividing would be meaningless, so the origin itself
            // must lie between them.
            if (std::abs(pd[a]) < 1e-12) {
                if (po[a] < mn || po[a] > mx) miss = true;
                continue;
            }
            double t1 = (mn - po[a]) / pd[a], t2 = (mx - po[a]) / pd[a];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) miss = true;
        }
        // A negative tmin means that the box is behind the origin or contains it; neither counts
        // as a hit.
        if (miss || tmin < 0 || tmin >= bestT) continue;
        bestT = tmin;
        best.object = o;
    }
    if (best.object) {
        const double len = ray.direction.length();
        // t counts lengths of the direction vector, which need not be 1: with direction (0, 0, 2),
        // t = 2 is a distance of 4.
        best.distance = bestT * len;
        best.point = ray.origin + ray.direction * bestT;
    }
    return best;
}

// One lifecycle pass over the objects that existed when it began (objects created during the pass
// wait for the next frame), in creation order, then component order. `call` returns false to skip
// a component. A component that switches its own object off ends that object's pass.
template <class Call>
void Scene::eachComponent(Call call) {
    // The count is fixed here and entries are read by index, because a call may create objects and
    // make order_ reallocate. Objects marked by destroy() still get their calls until they are
    // flushed.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = order_[i];
        if (o->components_.empty() || !o->activeInHierarchy()) continue;
        // The size is read again each round, so components added to this object during the pass
        // are reached too.
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component& c = *o->components_[k];
            if (!c.enabled_) continue;
            call(c);
            if (!o->activeInHierarchy()) break;
        }
    }
}

// A component that is disabled or under an inactive object is left unstarted until a later pass
// finds it enabled and active. The flag is set before start() runs.
void Scene::startPass() {
    eachComponent([](Component& c) {
        if (c.started_ || !c.awoken_) return;
        c.started_ = true;
        c.start();
    });
}

void Scene::updatePass() {
    // Components that came into being after the start pass are skipped until they have been
    // started.
    eachComponent([](Component& c) {
        if (c.started_) c.update();
    });
}

void Scene::lateUpdatePass() {
    eachComponent([](Component& c) {
        if (c.started_) c.lateUpdate();
    });
}

size_t Scene::flushDestroys(double now) {
    if (!delayed_.empty()) {
        // Due delayed destroys join this frame's; entries for objects already doomed drop out.
        std::vector<Delayed> keep;
        for (const Delayed& d : delayed_) {
            if (d.obj->destroyPending_) continue;
            // The small margin absorbs rounding: 0.1 + 0.2 comes out just above 0.3, yet such an
            // entry is due at time 0.3. destroy() marks the subtree, so later entries for its
            // objects drop out in this same loop.
            if (now + 1e-9 >= d.at) destroy(d.obj);
            else keep.push_back(d);
        }
        delayed_ = std::move(keep);
    }
    if (doomed_.empty()) return 0;
    std::vector<GameObject*> roots;
    roots.swap(doomed_);
    // Children parented to a doomed object after its destroy() go with it too.
    std::vector<GameObject*> tree;
    for (GameObject* r : roots) collectSubtree(r, tree);
    for (GameObject* o : tree) o->destroyPending_ = true;
    for (GameObject* r : roots) {
        // Routines end while the objects they run on still exist.
        engine_.scheduler().killUnder(r);
        // Only a surviving parent needs its child list mended; a parent that is going too is freed
        // along with its list.
        if (r->parent_ && !r->parent_->destroyPending_) {
            auto& sib = r->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
        }
    }
    // Object fields that point at a destroyed object read null from now on, so a kept reference
    // never outlives its object.
    ObjectMap gone;
    for (GameObject* o : order_)
        if (o->destroyPending_) gone[o] = nullptr;
    for (GameObject* o : order_) {
        if (o->destroyPending_) continue;
        for (const auto& c : o->components_)
            if (const ComponentType* t = engine_.registry().typeOf(*c))
                for (const auto& f : t->fields) f.remap(*c, gone);
    }
    size_t count = 0;
    // order_ and delayed_ hold plain pointers and read the flag through them, so both are filtered
    // before store_ frees the objects. The count covers each removed object, not just the roots.
    std::erase_if(order_, [&](GameObject* o) {
        if (!o->destroyPending_) return false;
        ++count;
        if (!poses_.empty()) std::erase_if(poses_, [id = o->id()](const auto& p) { return p.first == id; });
        return true;
    });
    std::erase_if(delayed_, [](const Delayed& d) { return d.obj->destroyPending_; });
    std::erase_if(store_, [](const std::unique_ptr<GameObject>& o) { return o->destroyPending_; });
    collidersDirty_ = true;
    return count;
}

// One object at a time can be squashed; null or a factor of 1 switches it off. The id is kept
// instead of a pointer, with 0 meaning none, so nothing dangles once the object is freed.
void Scene::setDrawSquash(const GameObject* obj, double factor) {
    squashId_ = obj && factor != 1 ? obj->id() : 0;
    squashFactor_ = squashId_ ? factor : 1;
}

// Keeps at most one entry per id and none for the identity pose, so setting the default pose
// removes the entry.
void Scene::setDrawPose(const GameObject* obj, const DrawPose& pose) {
    if (!obj) return;
    const int id = obj->id();
    const bool identity = pose == DrawPose{};
    for (auto it = poses_.begin(); it != poses_.end(); ++it) {
        if (it->first != id) continue;
        if (identity) poses_.erase(it);
        else it->second = pose;
        return;
    }
    if (!identity) poses_.emplace_back(id, pose);
}

// The pointer leads into poses_ and holds only until that list next changes.
const Scene::DrawPose* Scene::drawPoseOf(int id) const {
    for (const auto& [poseId, pose] : poses_)
        if (poseId == id) return &pose;
    return nullptr;
}

// Frees everything at once, without the marking and field clearing of flushDestroys(). Routines go
// first, while their objects still exist, and order_ is emptied before store_ frees what it points
// at.
void Scene::clear() {
    squashId_ = 0;
    squashFactor_ = 1;
    poses_.clear();
    engine_.scheduler().clear();
    delayed_.clear();
    doomed_.clear();
    order_.clear();
    store_.clear();
    colliders_.clear();
    collidersDirty_ = true;
}

}  // namespace eng
