// Objects built from their scene data: the fixed attachments, the components and their fields,
// and the checks declared on the field tables, each failure one line naming file, object and field.
#include "engine/scene/ContentBuild.h"

#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"

namespace eng {

// Shortens a path for error lines: up to 120 characters it stays whole, beyond that the first 40
// and last 60 remain around "/.../". A path of 200 becomes 40 + 5 + 60 = 105 characters, with the
// object's own end still readable.
std::string shownContentPath(const std::string& path) {
    if (path.size() <= 120) return path;
    return path.substr(0, 40) + "/.../" + path.substr(path.size() - 60);
}

namespace {
const std::set<std::string> kObjectKeys = {"name",     "tag",  "active",   "position", "euler",  "scale",     "renderer",
                                           "text",     "collider", "audio", "camera", "anchor", "portrait", "compact", "components", "children"};
}

// Builds one object and, by recursion, its children, and notes them in `b` for the later steps.
// Attachments are read at once, but component field values are only queued, because a reference
// may name an object that is not built yet. applyFields must therefore run after the last
// buildObject of the build, and checkComponents after that, so that it tests loaded values.
GameObject* ContentLoader::buildObject(Build& b, const Json& def, GameObject* parent, const std::string& parentPath,
                                       std::size_t depth) {
    // Always throws, so the code after a failed test can rely on the condition having held.
    auto fail = [&](const std::string& path, const std::string& field, const std::string& msg) {
        throw EngineError(oneLine(b.file + ": object " + (path.empty() ? "?" : shownContentPath(path)) + (field.empty() ? "" : ": field " + field) +
                                  ": " + msg));
    };
    if (!def.is_object()) fail(parentPath + "/?", "", "expected an object");
    // Tested before anything is created, so the recursion over children is bounded whatever the
    // data holds.
    if (depth > kMaxObjectDepth) fail(parentPath, "children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!def.contains("name") || !def["name"].is_string() || def["name"].get<std::string>().empty())
        fail(parentPath.empty() ? "?" : parentPath + "/?", "name", "expected a non-empty text");
    const std::string name = def["name"].get<std::string>();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto it = def.begin(); it != def.end(); ++it)
        if (!kObjectKeys.count(it.key())) fail(path, it.key(), "unknown field");

    GameObject* o;
    // A live build puts the object into the scene. A template object is owned by templateStore
    // instead; the store holds pointers, so `o` and the links between objects stay valid when it
    // grows.
    if (b.live) {
        o = &engine_.scene().createObject(name);
    } else {
        b.templateStore->push_back(std::make_unique<GameObject>(&engine_, 0, name));
        o = b.templateStore->back().get();
    }
    b.all.push_back(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        b.roots.push_back(o);
    }
    // The map keeps the last object of a repeated name, but applyFields looks at `ambiguous`
    // before it uses this map, so that entry is never handed out for a bare name.
    if (b.byName.count(name)) b.ambiguous.insert(name);
    b.byName[name] = o;
    // Paths must be unique because they are the way to refer to objects whose names repeat. Two
    // siblings with one name clash here, and so does a root named "A/B" with a child "B" of a root
    // "A".
    if (b.byPath.count(path)) fail(path, "name", "two objects with the same path");
    b.byPath[path] = o;

    // Only assets are set here. Object, template and screen lookups are added in applyFields, so
    // the values read in this function must not need them.
    FieldContext ctx;
    ctx.assets = &assets_;
    // A missing key leaves the target as it is, so the defaults in the attachment types hold for
    // whatever the data does not say.
    auto field = [&](const Json& j, const std::string& key, auto& target) {
        if (!j.contains(key)) return;
        try {
            readField(j[key], target, ctx);
        } catch (const FieldError& e) {
            fail(path, key, e.what());
        }
    };
    // Null means that the section is absent and the attachment is not made. An empty section {}
    // still makes it, with its defaults. Only the section's direct keys are checked, so nested
    // objects such as camera.portrait need a check of their own.
    auto section = [&](const std::string& key, const std::set<std::string>& allowed) -> const Json* {
        if (!def.contains(key)) return nullptr;
        const Json& s = def[key];
        if (!s.is_object()) fail(path, key, "expected an object");
        for (auto it = s.begin(); it != s.end(); ++it)
            if (!allowed.count(it.key())) fail(path, key + "." + it.key(), "unknown field");
        return &s;
    };

    if (def.contains("tag")) {
        std::string tag;
        field(def, "tag", tag);
        if (tag.empty()) fail(path, "tag", "expected a non-empty text");
        o->tag_ = tag;
    }
    field(def, "active", o->active_);
    o->forgetActive();
    field(def, "position", o->localPosition_);
    field(def, "euler", o->localEuler_);
    field(def, "scale", o->localScale_);

    if (const Json* r = section("renderer", {"mesh", "material", "visible", "color", "texture"})) {
        Renderer& ren = o->addRenderer();
        if (r->contains("mesh")) {
            std::string mesh;
            try {
                readField((*r)["mesh"], mesh, ctx);
            } catch (const FieldError& e) {
                fail(path, "renderer.mesh", e.what());
            }
            if (mesh != "quad" && mesh != "plane" && mesh != "cube") fail(path, "renderer.mesh", "expected quad, plane or cube");
            ren.mesh = mesh;
        }
        // The material comes before color and texture, since setMaterial overwrites both. With a
        // white material and a red "color" the object ends up red; in the other order the tint
        // would be lost.
        if (r->contains("material")) {
            const Material* m = nullptr;
            try {
                readField((*r)["material"], m, ctx);
            } catch (const FieldError& e) {
                fail(path, "renderer.material", e.what());
            }
            ren.setMaterial(m);
        }
        try {
            if (r->contains("visible")) readField((*r)["visible"], ren.visible, ctx);
            if (r->contains("color")) readField((*r)["color"], ren.material.color, ctx);
            if (r->contains("texture")) readField((*r)["texture"], ren.material.texture, ctx);
        } catch (const FieldError& e) {
            fail(path, "renderer", e.what());
        }
    }
    if (const Json* t = section("text", {"text", "size", "color"})) {
        TextMesh& tm = o->addText();
        field(*t, "text", tm.text);
        field(*t, "size", tm.size);
        field(*t, "color", tm.color);
    }
    if (const Json* c = section("collider", {"center", "size", "enabled"})) {
        BoxCollider& bc = o->collider_.emplace();
        field(*c, "center", bc.center);
        field(*c, "size", bc.size);
        field(*c, "enabled", bc.enabled);
    }
    if (const Json* a = section("audio", {"clip", "volume", "loop"})) {
        AudioSource& as = o->addAudio();
        field(*a, "clip", as.clip);
        field(*a, "volume", as.volume);
        field(*a, "loop", as.loop);
    }
    if (const Json* c = section("camera", {"size", "width", "portrait"})) {
        Camera& cam = o->addCamera();
        field(*c, "size", cam.size);
        // Written as a negation so that NaN, which fails every comparison, is refused along with
        // zero and negative sizes. The range tests below follow the same pattern.
        if (!(cam.size > 0)) fail(path, "camera.size", "expected a size above 0");
        field(*c, "width", cam.width);
        if (!(cam.width >= 0) || cam.width > 1e6) fail(path, "camera.width", "expected a width of 0 or more");
        if (c->contains("portrait")) {
            const Json& up = (*c)["portrait"];
            if (!up.is_object()) fail(path, "camera.portrait", "expected an object");
            for (auto it = up.begin(); it != up.end(); ++it)
                if (it.key() != "size" && it.key() != "width") fail(path, "camera.portrait." + it.key(), "unknown field");
            cam.hasPortrait = true;
            // The upright view starts from the landscape values, which must already be read. With
            // size 5, width 16 and "portrait": {"size": 9} the camera gets 9 and 16 when upright.
            cam.portraitSize = cam.size;
            cam.portraitWidth = cam.width;
            auto number = [&](const char* key, double& target) {
                if (!up.contains(key)) return;
                try {
                    readField(up[key], target, ctx);
                } catch (const FieldError& e) {
                    fail(path, std::string("camera.portrait.") + key, e.what());
                }
            };
            number("size", cam.portraitSize);
            if (!(cam.portraitSize > 0)) fail(path, "camera.portrait.size", "expected a size above 0");
            number("width", cam.portraitWidth);
            if (!(cam.portraitWidth >= 0) || cam.portraitWidth > 1e6) fail(path, "camera.portrait.width", "expected a width of 0 or more");
        }
    }
    // An anchor's rules, from "anchor" or "portrait.anchor"; a wrong type names the field as it
    // stands in the file (anchor.<key>, portrait.anchor.<key>).
    auto readAnchor = [&](const Json& a, const std::string& at, Anchor::Mode& x, Anchor::Mode& y, bool& cover, double& minPx,
                          double& minTextPx) {
        if (!a.is_object()) fail(path, at, "expected an object");
        static const std::set<std::string> allowed = {"x", "y", "cover", "minPx", "minTextPx"};
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!allowed.count(it.key())) fail(path, at + "." + it.key(), "unknown field");
        auto anchorField = [&](const char* key, auto& target) {
            if (!a.contains(key)) return;
            try {
                readField(a[key], target, ctx);
            } catch (const FieldError& e) {
                fail(path, at + "." + key, e.what());
            }
        };
        // The two axes share the modes but not the words for the edges: "left" and "bottom" give
        // Min, "right" and "top" give Max. So "top" is valid for y and refused for x. A missing
        // key keeps the mode that `out` came with.
        auto mode = [&](const char* key, const char* low, const char* high, Anchor::Mode& out) {
            if (!a.contains(key)) return;
            std::string m;
            anchorField(key, m);
            if (m == "centre" || m == "center") out = Anchor::Centre;
            else if (m == low) out = Anchor::Min;
            else if (m == high) out = Anchor::Max;
            else if (m == "spread") out = Anchor::Spread;
            else if (m == "stretch") out = Anchor::Stretch;
            else fail(path, at + "." + key, std::string("expected centre, ") + low + ", " + high + ", spread or stretch");
        };
        mode("x", "left", "right", x);
        mode("y", "bottom", "top", y);
        anchorField("cover", cover);
        anchorField("minPx", minPx);
        if (!(minPx >= 0) || minPx > 1000) fail(path, at + ".minPx", "expected CSS pixels from 0 to 1000");
        anchorField("minTextPx", minTextPx);
        if (!(minTextPx >= 0) || minTextPx > 1000) fail(path, at + ".minTextPx", "expected CSS pixels from 0 to 1000");
    };
    // Must come before "portrait" and "compact", which copy these rules as their starting point.
    if (def.contains("anchor")) {
        Anchor& an = o->addAnchor();
        readAnchor(def["anchor"], "anchor", an.x, an.y, an.cover, an.minPx, an.minTextPx);
    }
    // The other arrangements ("portrait", "compact"): what one does not say is as in landscape;
    // its own "anchor" replaces the landscape rules there.
    auto readPlacement = [&](const std::string& key, bool& has, Anchor::Placement& pl, Anchor& an) {
        const Json& up = def[key];
        if (!up.is_object()) fail(path, key, "expected an object");
        for (auto it = up.begin(); it != up.end(); ++it)
            if (it.key() != "position" && it.key() != "scale" && it.key() != "anchor" && it.key() != "material")
                fail(path, key + "." + it.key(), "unknown field");
        has = true;
        // Everything starts as in landscape and is then overwritten by what the data says. An
        // object at [3, 2, 0] with "portrait": {"scale": [2, 2]} gets position (3, 2) with
        // hasPosition false, and scale (2, 2) with hasScale true.
        pl.position = {o->localPosition_.x, o->localPosition_.y};
        pl.scale = {o->localScale_.x, o->localScale_.y};
        pl.x = an.x;
        pl.y = an.y;
        pl.cover = an.cover;
        pl.minPx = an.minPx;
        pl.minTextPx = an.minTextPx;
        auto pair = [&](const char* field, Vec2& out) {
            if (!up.contains(field)) return;
            const Json& v = up[field];
            if (!v.is_array() || v.size() != 2) fail(path, key + "." + field, "expected [x, y]");
            try {
                readField(v[0], out.x, ctx);
                readField(v[1], out.y, ctx);
            } catch (const FieldError& e) {
                fail(path, key + "." + field, e.what());
            }
        };
        pair("position", pl.position);
        pair("scale", pl.scale);
        pl.hasPosition = up.contains("position");
        pl.hasScale = up.contains("scale");
        if (up.contains("anchor")) {
            // Keeps the four placement values and resets the rest, so the rules are replaced as a
            // whole and not merged. With landscape rules left, top and minPx 44, an own anchor of
            // {"x": "right"} gives Max, Centre and 0. The reset also clears the material, which is
            // why that is read afterwards.
            pl = Anchor::Placement{pl.position, pl.scale, pl.hasPosition, pl.hasScale};
            readAnchor(up["anchor"], key + ".anchor", pl.x, pl.y, pl.cover, pl.minPx, pl.minTextPx);
        }
        if (up.contains("material")) {
            // The renderer section has been handled by now, so a missing renderer means that the
            // object has none to show the picture with.
            if (!o->renderer()) fail(path, key + ".material", "needs a renderer");
            try {
                readField(up["material"], pl.material, ctx);
            } catch (const FieldError& e) {
                fail(path, key + ".material", e.what());
            }
            // A null material in a placement stands for the scene data's own picture, so a
            // "material" key that yields null is refused and not silently taken as that.
            if (!pl.material) fail(path, key + ".material", "expected a material");
        }
    };
    if (def.contains("portrait")) {
        // An existing anchor is reused, so its landscape rules survive. An object with only a
        // "portrait" or "compact" section gets a new one here, with both axes at Centre.
        Anchor& an = o->anchor() ? *o->anchor() : o->addAnchor();
        readPlacement("portrait", an.hasPortrait, an.portrait, an);
    }
    if (def.contains("compact")) {
        Anchor& an = o->anchor() ? *o->anchor() : o->addAnchor();
        readPlacement("compact", an.hasCompact, an.compact, an);
    }
    if (def.contains("components")) {
        const Json& list = def["components"];
        if (!list.is_array()) fail(path, "components", "expected an array");
        for (const Json& cs : list) {
            if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
                fail(path, "components", "each entry needs a \"type\"");
            const std::string type = cs["type"].get<std::string>();
            for (auto it = cs.begin(); it != cs.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                    fail(path, type + "." + it.key(), "unknown field");
            const ComponentType* ct = engine_.registry().find(type);
            if (!ct) fail(path, "components", "unknown component type " + quoteToken(type));
            Component& comp = o->addComponent(ct->make());
            // `made` lists only components whose type has a check over all its components, while
            // `built` lists every component for the single-component checks. Both are filled even
            // when the entry has no "fields", so components left at their defaults are checked
            // too.
            if (ct->check) b.made.push_back({&comp, ct, nullptr, path, b.file});
            b.built.push_back({&comp, ct, path, b.file});
            if (cs.contains("enabled")) {
                bool en = true;
                try {
                    readField(cs["enabled"], en, ctx);
                } catch (const FieldError& e) {
                    fail(path, type + ".enabled", e.what());
                }
                comp.setEnabled(en);
            }
            if (cs.contains("fields")) {
                const Json& fj = cs["fields"];
                if (!fj.is_object()) fail(path, type + ".fields", "expected an object");
                for (auto it = fj.begin(); it != fj.end(); ++it) {
                    // Names are checked now because applyFields passes over a key that matches no
                    // field without a word.
                    const bool known = std::any_of(ct->fields.begin(), ct->fields.end(), [&](const FieldInfo& f) { return f.name == it.key(); });
                    if (!known) fail(path, type + "." + it.key(), "unknown field");
                }
                // The entry points into the parsed JSON and does not copy it, so the document must
                // stay alive and unchanged until applyFields has run.
                b.deferred.push_back({&comp, ct, &fj, path, b.file});
            }
        }
    }
    if (def.contains("children")) {
        const Json& kids = def["children"];
        if (!kids.is_array()) fail(path, "children", "expected an array");
        // Children are built after their parent and in the order of the array, depth first. That
        // is also the order in which their components enter the lists in `b`.
        for (const Json& k : kids) buildObject(b, k, o, path, depth + 1);
    }
    return o;
}

// Loads the queued field values now that every object can be found, then runs the checks that look
// at all components of a type together. The first failure throws, and the fields loaded before it
// keep their new values.
void ContentLoader::applyFields(Build& b) {
    FieldContext ctx;
    ctx.assets = &assets_;
    std::string lastError;
    ctx.object = [&](const std::string& ref) -> GameObject* {
        // An exact path wins over a name. With a root "Door" and a "Room/Door", the reference
        // "Door" finds the root although the name is not unique; without a root of that name it
        // would be refused as ambiguous.
        if (auto it = b.byPath.find(ref); it != b.byPath.end()) return it->second;
        if (b.ambiguous.count(ref)) {
            // The resolver can only answer null, so the precise reason is left in lastError, and
            // the catch below prefers it to the text of the exception.
            lastError = "name " + quoteToken(ref) + " is not unique; use a path";
            return nullptr;
        }
        auto it = b.byName.find(ref);
        return it == b.byName.end() ? nullptr : it->second;
    };
    ctx.objectTemplate = [&](const std::string& ref) -> const Template* { return objectTemplate(ref); };
    ctx.screen = [this](const std::string& name) { return hasScreen(name); };
    for (const auto& d : b.deferred) {
        for (auto it = d.fields->begin(); it != d.fields->end(); ++it) {
            for (const FieldInfo& f : d.type->fields) {
                if (f.name != it.key()) continue;
                // Cleared for each field, or the reason left by an earlier lookup could be
                // reported for an unrelated failure.
                lastError.clear();
                try {
                    f.load(*d.component, it.value(), ctx);
                } catch (const FieldError& e) {
                    throw EngineError(oneLine(d.file + ": object " + shownContentPath(d.objectPath) + ": field " + d.type->name + "." + f.name +
                                              ": " + (lastError.empty() ? e.what() : lastError)));
                }
            }
        }
    }

    // The types' own checks, each over all its components of this file set, in creation order.
    std::map<const ComponentType*, std::vector<const Build::Deferred*>> byType;
    // The map is sorted by pointer, an order that can differ between runs. This list keeps the
    // types in order of first appearance, so the same faulty content reports the same problem
    // first.
    std::vector<const ComponentType*> order;
    for (const auto& d : b.made) {
        auto& list = byType[d.type];
        // The list is empty only at a type's first component, so each type enters `order` once.
        if (list.empty()) order.push_back(d.type);
        list.push_back(&d);
    }
    for (const ComponentType* t : order) {
        std::vector<Component*> comps;
        for (const Build::Deferred* d : byType[t]) comps.push_back(d->component);
        if (auto problem = t->check(comps, ctx)) {
            // The check reports a position in `comps`, which matches byType[t] entry for entry:
            // index 1 names the type's second component. An index past the end falls back to the
            // last one, and the list is never empty because a type gets here through a component.
            const Build::Deferred& d = *byType[t].at(std::min(problem->index, comps.size() - 1));
            throw EngineError(oneLine(d.file + ": object " + shownContentPath(d.objectPath) + ": field " + t->name + "." +
                                      problem->field + ": " + problem->message));
        }
    }
}

// Runs the checks that need just one component, over all components built, with or without
// "fields". An empty text from a test means that it passed; the first other answer ends the load
// with that text as the reason.
void ContentLoader::checkComponents(const Build& b) const {
    for (const auto& c : b.built)
        for (const FieldCheck& check : c.type->checks)
            if (std::string why = check.test(*c.component); !why.empty())
                throw EngineError(oneLine(c.file + ": object " + shownContentPath(c.objectPath) + ": field " + c.type->name + "." + check.field + ": " + why));
}

}  // namespace eng
