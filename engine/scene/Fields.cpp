#include "engine/scene/Fields.h"

#include <limits>

#include "engine/core/Format.h"
#include "engine/scene/ContentReader.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace eng {

namespace {

double number(const Json& j) {
    if (!j.is_number()) throw FieldError("expected a number");
    const double v = j.get<double>();
    // Reals are single precision at heart (the dump writes them as floats): a value past the
    // float range would turn into an infinity there.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) throw FieldError("number out of range");
    return v;
}

const std::string& text(const Json& j, const char* what) {
    if (!j.is_string()) throw FieldError(std::string("expected ") + what);
    return j.get_ref<const std::string&>();
}

// Reals in the dump: the same shortest text the log uses, kept as a JSON number; a value that
// is no finite float (a position driven past the float range at run time) is null. Read back by
// the content reader, so the page build carries one JSON reader only.
Json real(double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return nullptr;
    return parseJsonText(formatReal(v), "a real");
}

}  // namespace

void readField(const Json& j, int& v, FieldContext&) {
    if (!j.is_number_integer()) throw FieldError("expected an integer");
    // Above the signed range the parser keeps the value unsigned; read as signed it would wrap.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX))
        throw FieldError("integer out of range");
    const auto x = j.get<long long>();
    if (x < INT_MIN || x > INT_MAX) throw FieldError("integer out of range");
    v = static_cast<int>(x);
}

void readField(const Json& j, double& v, FieldContext&) { v = number(j); }

void readField(const Json& j, bool& v, FieldContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false");
    v = j.get<bool>();
}

void readField(const Json& j, std::string& v, FieldContext&) { v = text(j, "a text"); }

void readField(const Json& j, Vec3& v, FieldContext&) {
    if (!j.is_array() || j.size() != 3) throw FieldError("expected [x, y, z]");
    v = {number(j[0]), number(j[1]), number(j[2])};
}

void readField(const Json& j, Color& v, FieldContext&) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError("expected [r, g, b] or [r, g, b, a]");
    v = {number(j[0]), number(j[1]), number(j[2]), j.size() == 4 ? number(j[3]) : 1.0};
}

void readField(const Json& j, GameObject*& v, FieldContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    const std::string& name = text(j, "an object name");
    GameObject* o = c.object ? c.object(name) : nullptr;
    if (!o) throw FieldError("no object " + quoteToken(name));
    v = o;
}

void readField(const Json& j, const Template*& v, FieldContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    const std::string& name = text(j, "a template name");
    const Template* p = c.objectTemplate ? c.objectTemplate(name) : nullptr;
    if (!p) throw FieldError("no template " + quoteToken(name));
    v = p;
}

template <class T>
static void readAsset(const Json& j, const T*& v, const T* found, const char* kind) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!found) throw FieldError(std::string("no ") + kind + " " + quoteToken(j.get<std::string>()));
    v = found;
}

void readField(const Json& j, const Material*& v, FieldContext& c) {
    if (!j.is_null()) text(j, "a material name");
    readAsset(j, v, j.is_string() && c.assets ? c.assets->material(j.get<std::string>()) : nullptr, "material");
}

void readField(const Json& j, const Texture*& v, FieldContext& c) {
    if (!j.is_null()) text(j, "a texture name");
    readAsset(j, v, j.is_string() && c.assets ? c.assets->texture(j.get<std::string>()) : nullptr, "texture");
}

void readField(const Json& j, const AudioClip*& v, FieldContext& c) {
    if (!j.is_null()) text(j, "a clip name");
    readAsset(j, v, j.is_string() && c.assets ? c.assets->clip(j.get<std::string>()) : nullptr, "clip");
}

std::vector<const Component*> rootComponents(const Template& p) {
    std::vector<const Component*> out;
    if (p.root)
        for (const auto& c : p.root->components()) out.push_back(c.get());
    return out;
}

Json writeField(int v) { return v; }
Json writeField(double v) { return real(v); }
Json writeField(bool v) { return v; }
Json writeField(const std::string& v) { return v; }
Json writeField(Vec3 v) { return Json::array({real(v.x), real(v.y), real(v.z)}); }
Json writeField(Color v) { return Json::array({real(v.r), real(v.g), real(v.b), real(v.a)}); }
Json writeField(const GameObject* v) { return v ? Json(v->id()) : Json(nullptr); }
Json writeField(const Template* v) { return v ? Json(v->name) : Json(nullptr); }
Json writeField(const Material* v) { return v ? Json(v->name) : Json(nullptr); }
Json writeField(const Texture* v) { return v ? Json(v->name) : Json(nullptr); }
Json writeField(const AudioClip* v) { return v ? Json(v->name) : Json(nullptr); }

}  // namespace eng
