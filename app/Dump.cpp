/*
 * Writes the running game's state as one JSON text. dumpScene copies the engine-wide values, takes
 * the engine's view once and passes it to objectJson for each scene object, which uses screenRect
 * to turn local boxes into pixel rectangles. Component fields and shared statics are read through
 * the registry's own lists, so their names are not repeated here. A missing renderer, text,
 * collider or audio leaves its key out.
 */
#include "app/Dump.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/core/Format.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Registry.h"

namespace app {

namespace {
// Pixels rounded to a thousandth, so the dump stays short and the same on every build.
eng::Json px(double v) { return eng::writeField(std::round(v * 1000) / 1000 + 0.0); }

// The on-screen rectangle [x0, y0, x1, y1] (device pixels, origin bottom-left) of the local box
// `centre` +- `half` of an object, through the main camera's view.
eng::Json screenRect(const eng::View& view, const eng::Mat4& model, eng::Vec3 centre, eng::Vec3 half) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (double a : {-1.0, 1.0})
        for (double b : {-1.0, 1.0})
            for (double c : {-1.0, 1.0}) {
                // Eight corners are projected, not two, because a turned box can have its extremes
                // at any of them. A flat box (half.z of 0) meets each corner twice, which changes
                // nothing.
                const eng::Vec2 p = view.worldToScreen(model.transformPoint({centre.x + a * half.x, centre.y + b * half.y, centre.z + c * half.z}));
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
    // A corner at -0.0002 rounds to minus zero, and the + 0.0 in px makes it a plain 0.
    return eng::Json::array({px(x0), px(y0), px(x1), px(y1)});
}

eng::Json objectJson(eng::Engine& engine, const eng::View& view, const eng::GameObject& o) {
    using eng::writeField;
    eng::Json j;
    j["id"] = o.id();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["parent"] = o.parent() ? eng::Json(o.parent()->id()) : eng::Json(nullptr);
    j["position"] = writeField(o.position());
    j["localPosition"] = writeField(o.localPosition());
    j["euler"] = writeField(o.euler());
    j["localScale"] = writeField(o.localScale());
    if (const auto* r = o.renderer()) {
        j["renderer"] = {{"visible", r->visible},
                         {"color", writeField(r->material.color)},
                         {"texture", writeField(r->material.texture)},
                         {"textureOffset", eng::Json::array({writeField(r->material.textureOffset.x), writeField(r->material.textureOffset.y)})},
                         {"material", r->material.name}};
        eng::Mesh mesh = eng::Mesh::Quad;
        eng::meshFromName(r->mesh, mesh);
        // Half sizes in local units: a plane is 10 by 10 in x and z, a cube 1 along each side, the
        // rest a 1 by 1 square in x and y. The world matrix adds the scale, so a quad scaled by 2
        // measures 2 units across.
        const eng::Vec3 half = mesh == eng::Mesh::Plane ? eng::Vec3{5, 0, 5} : mesh == eng::Mesh::Cube ? eng::Vec3{0.5, 0.5, 0.5} : eng::Vec3{0.5, 0.5, 0};
        j["renderer"]["screenRect"] = screenRect(view, o.worldMatrix(), {}, half);
    }
    if (const auto* t = o.text()) {
        j["text"] = t->text;
        // Character height on screen: the text's size through the object's world scale.
        const eng::Mat4& m = o.worldMatrix();
        // Length of the local up axis in world x and y; its depth part is left out. The next step
        // divides by the visible world height: size 1, up 2, a 720 pixel screen and a half extent
        // of 5 give 1 * 2 * 720 / 10 = 144 pixels.
        const double up = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1]);
        j["textHeight"] = px(t->size * up * view.screen.y / (2 * view.halfExtent.y));
    }
    if (const auto* c = o.collider())
        j["collider"] = {{"enabled", c->enabled}, {"screenRect", screenRect(view, o.worldMatrix(), c->center, c->size / 2)}};
    if (const auto* a = o.audio()) j["audio"] = {{"clip", writeField(a->clip)}, {"playing", a->playing}};
    // An explicit array, so an object without components gets [] where a default Json would print
    // null.
    eng::Json comps = eng::Json::array();
    for (const auto& c : o.components()) {
        const eng::ComponentType* t = engine.registry().typeOf(*c);
        eng::Json cj;
        // A component whose type the registry does not know is still listed, as "?" with empty
        // fields.
        cj["type"] = t ? t->name : "?";
        cj["enabled"] = c->enabled();
        eng::Json fields = eng::Json::object();
        if (t)
            for (const auto& f : t->fields) fields[f.name] = f.dump(*c);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}
}  // namespace

std::string dumpScene(eng::Engine& e) {
    eng::Json d;
    d["frame"] = e.time().frame;
    d["screen"] = e.currentScreen();
    d["time"] = eng::writeField(e.time().time);
    d["timeScale"] = eng::writeField(e.time().timeScale);
    d["masterVolume"] = eng::writeField(e.masterVolume);
    const eng::View view = e.view();
    d["screenSize"] = eng::Json::array({px(view.screen.x), px(view.screen.y)});
    d["pixelRatio"] = eng::writeField(e.platform().pixelRatio());
    // Each camera's visible world rectangle on this screen; the first active one is the main camera.
    eng::Json cams = eng::Json::array();
    for (const eng::GameObject* o : e.scene().objects()) {
        if (!o->camera()) continue;
        // Uses the screen size of the main view, so the cameras' rectangles share one aspect
        // ratio.
        const eng::View v = eng::viewOf(*o, view.screen);
        cams.push_back({{"id", o->id()},
                        {"name", o->name()},
                        {"main", o == e.scene().mainCamera()},
                        {"center", eng::Json::array({eng::writeField(v.center.x), eng::writeField(v.center.y)})},
                        {"halfSize", eng::Json::array({eng::writeField(v.halfExtent.x), eng::writeField(v.halfExtent.y)})}});
    }
    d["cameras"] = std::move(cams);
    eng::Json objs = eng::Json::array();
    for (const eng::GameObject* o : e.scene().objects()) objs.push_back(objectJson(e, view, *o));
    d["objects"] = std::move(objs);
    eng::Json statics = eng::Json::object();
    for (const auto& [name, read] : e.registry().statics()) statics[name] = read();
    d["statics"] = std::move(statics);
    eng::Json prefs = eng::Json::object();
    for (const auto& [k, v] : e.prefs().entries()) {
        // Integers stay JSON numbers and texts stay strings, so 5 and "5" can be told apart. A
        // third kind of value would need its own branch, as std::get throws on a type not held.
        if (std::holds_alternative<int>(v)) prefs[k] = std::get<int>(v);
        else prefs[k] = std::get<std::string>(v);
    }
    d["prefs"] = std::move(prefs);
    d["openedUrls"] = e.openedUrls();
    // Texts of a preferences file are any bytes but NUL: what is not UTF-8 is written as U+FFFD
    // rather than failing the dump.
    return d.dump(1, ' ', false, eng::Json::error_handler_t::replace) + "\n";
}

}  // namespace app
