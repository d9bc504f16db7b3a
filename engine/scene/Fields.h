// Field tables: how scene data reaches a component's public fields, by name.
//
// A component type declares its fields once:
//   static void fields(eng::FieldList<CustomerController>& f) {
//       f.add("customerPatience", &CustomerController::customerPatience);
//       f.add("positionDummy", &CustomerController::positionDummy);
//   }
// Supported field types: int, double, bool, std::string, Vec3, Color, GameObject* (an object of the
// same file, by name or path; in the dump its id), const Template* (a template, by name),
// const Material*, const Texture*, const AudioClip* (assets, by name), and std::vector of any of them.
// The same table sets fields from scene data, remaps object references when an object tree is
// cloned (references into the cloned tree follow to the copy), and writes the dump.
#pragma once

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

// Field conversions are free functions named readField / writeField / remapField in namespace eng;
// a new field type adds its own overloads next to its definition (found by argument lookup).
namespace eng {

class Component;
class GameObject;
struct Template;
using Json = nlohmann::ordered_json;

// A scene-data problem in one field; the loader adds file and object to the message.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What field loading needs from the loader: object references and assets by name, and whether a
// screen of a name exists.
struct FieldContext {
    std::function<GameObject*(const std::string&)> object;
    std::function<const Template*(const std::string&)> objectTemplate;
    const AssetTable* assets = nullptr;
    std::function<bool(const std::string&)> screen;
};

// A field check for screen names: throws FieldError when the content has no screen `name`.
inline void requireScreen(const std::string& name, const FieldContext& c) {
    if (c.screen && !c.screen(name)) throw FieldError("no screen \"" + name + "\"");
}

// Old object -> its copy, while cloning a tree.
using ObjectMap = std::map<const GameObject*, GameObject*>;

void readField(const Json& j, int& v, FieldContext&);
void readField(const Json& j, double& v, FieldContext&);
void readField(const Json& j, bool& v, FieldContext&);
void readField(const Json& j, std::string& v, FieldContext&);
void readField(const Json& j, Vec3& v, FieldContext&);
void readField(const Json& j, Color& v, FieldContext&);
void readField(const Json& j, GameObject*& v, FieldContext&);
void readField(const Json& j, const Template*& v, FieldContext&);
void readField(const Json& j, const Material*& v, FieldContext&);
void readField(const Json& j, const Texture*& v, FieldContext&);
void readField(const Json& j, const AudioClip*& v, FieldContext&);
template <class T>
void readField(const Json& j, std::vector<T>& v, FieldContext& c) {
    if (!j.is_array()) throw FieldError("expected an array");
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            readField(j[i], out[i], c);
        } catch (const FieldError& e) {
            throw FieldError("entry " + std::to_string(i) + ": " + e.what());
        }
    }
    v = std::move(out);
}

Json writeField(int v);
Json writeField(double v);
Json writeField(bool v);
Json writeField(const std::string& v);
Json writeField(Vec3 v);
Json writeField(Color v);
Json writeField(const GameObject* v);
Json writeField(const Template* v);
Json writeField(const Material* v);
Json writeField(const Texture* v);
Json writeField(const AudioClip* v);
template <class T>
Json writeField(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(writeField(e));
    return a;
}
inline Json writeField(const std::vector<bool>& v) {
    Json a = Json::array();
    for (bool e : v) a.push_back(e);
    return a;
}
inline void readField(const Json& j, std::vector<bool>& v, FieldContext& c) {
    if (!j.is_array()) throw FieldError("expected an array");
    v.clear();
    for (const auto& e : j) {
        bool b = false;
        readField(e, b, c);
        v.push_back(b);
    }
}

template <class T>
void remapField(T&, const ObjectMap&) {}
inline void remapField(GameObject*& v, const ObjectMap& m) {
    auto it = m.find(v);
    if (it != m.end()) v = it->second;
}
inline void remapField(std::vector<GameObject*>& v, const ObjectMap& m) {
    for (auto& e : v) remapField(e, m);
}

// One named field, type-erased.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, FieldContext&)> load;
    std::function<Json(const Component&)> dump;
    std::function<void(Component&, const ObjectMap&)> remap;
};

// The field table of one component type.
template <class T>
class FieldList {
public:
    // Declares a public field under its scene-data name.
    template <class V>
    void add(const std::string& name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const Json& j, FieldContext& ctx) {
            readField(j, static_cast<T&>(c).*member, ctx);
        };
        f.dump = [member](const Component& c) { return writeField(static_cast<const T&>(c).*member); };
        f.remap = [member](Component& c, const ObjectMap& m) { remapField(static_cast<T&>(c).*member, m); };
        list.push_back(std::move(f));
    }
    // Declares a field whose loaded value must also pass `check`, which throws FieldError naming
    // what is wrong (a screen that does not exist, a number out of its range).
    template <class V>
    void add(const std::string& name, V T::*member, std::function<void(const std::type_identity_t<V>&, const FieldContext&)> check) {
        add(name, member);
        auto& load = list.back().load;
        load = [member, check, read = load](Component& c, const Json& j, FieldContext& ctx) {
            read(c, j, ctx);
            check(static_cast<const T&>(c).*member, ctx);
        };
    }
    std::vector<FieldInfo> list;
};

}  // namespace eng
