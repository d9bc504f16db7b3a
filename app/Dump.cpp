#include "app/Dump.h"

#include <variant>

#include "engine/core/Format.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Registry.h"

namespace app {

namespace {
eng::Json objectJson(eng::Engine& engine, const eng::GameObject& o) {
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
    }
    if (const auto* t = o.text()) j["text"] = t->text;
    if (const auto* c = o.collider()) j["collider"] = {{"enabled", c->enabled}};
    if (const auto* a = o.audio()) j["audio"] = {{"clip", writeField(a->clip)}, {"playing", a->playing}};
    eng::Json comps = eng::Json::array();
    for (const auto& c : o.components()) {
        const eng::ComponentType* t = engine.registry().typeOf(*c);
        eng::Json cj;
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
    eng::Json objs = eng::Json::array();
    for (const eng::GameObject* o : e.scene().objects()) objs.push_back(objectJson(e, *o));
    d["objects"] = std::move(objs);
    eng::Json statics = eng::Json::object();
    for (const auto& [name, read] : e.registry().statics()) statics[name] = read();
    d["statics"] = std::move(statics);
    eng::Json prefs = eng::Json::object();
    for (const auto& [k, v] : e.prefs().entries()) {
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
