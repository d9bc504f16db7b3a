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
//
// Checks on load sit next to the field they guard: what the component's code relies on (a
// reference that must be set, a list that must not be empty, an id that must pick an entry, a
// template that must carry a component) is declared on the table,
//   f.add("factoryID", &IngredientsController::factoryID).idInto("ingredientsArray", &IngredientsController::ingredientsArray);
//   f.add("candyGO", &CandyController::candyGO).required();
//   f.check("seatPositions", [](const MainGameController& c) { return c.seatPositions.size() < ... ? "..." : ""; });
// The loader runs every check of every component it builds from scene data (screens and
// templates), after all fields of the file are set and before any creation call; a failed check
// is one line naming the file, the object and the field. Only what scene data gives is checked:
// fields the code itself sets at creation are its own business.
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
#include "engine/core/Format.h"
#include "engine/core/Math.h"

// Field conversions are free functions named readField / writeField / remapField in namespace eng;
// a new field type adds its own overloads next to its definition (found by argument lookup).
namespace eng {

class Component;
template <class T>
class ComponentOf;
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

// The components on a template's root object (for checks that a template carries a component).
std::vector<const Component*> rootComponents(const Template& p);

// One rule of a component type: "" when it holds for the component, otherwise what is wrong.
struct FieldCheck {
    std::string field;
    std::function<std::string(const Component&)> test;
};

// What FieldList::add returns: the rules of one field, declared next to it.
template <class T, class V>
class FieldRules {
public:
    FieldRules(std::vector<FieldCheck>& checks, std::string name, V T::*member)
        : checks_(checks), name_(std::move(name)), member_(member) {}

    // A reference (object, template, asset) that must be set; for a list, every entry must be.
    FieldRules& required() {
        return rule([](const V& v) -> std::string {
            if constexpr (std::is_pointer_v<V>) {
                return v ? "" : "must be set";
            } else {
                for (size_t i = 0; i < v.size(); ++i)
                    if (!v[i]) return "entry " + std::to_string(i) + ": must be set";
                return "";
            }
        });
    }
    // A number of at least `lo`.
    FieldRules& atLeast(V lo) {
        return rule([lo](const V& v) { return v >= lo ? std::string() : "expected at least " + show(lo); });
    }
    // A number above `lo`.
    FieldRules& above(V lo) {
        return rule([lo](const V& v) { return v > lo ? std::string() : "expected a value above " + show(lo); });
    }
    // A list of at least `n` entries.
    FieldRules& minSize(size_t n) {
        return rule([n](const V& v) {
            return v.size() >= n ? std::string() : "expected at least " + std::to_string(n) + (n == 1 ? " entry" : " entries");
        });
    }
    // Templates (one, or a list) whose root carries a component of type C, registered as `typeName`.
    template <class C>
    FieldRules& templatesWith(const char* typeName) {
        return rule([typeName](const V& v) -> std::string {
            auto has = [](const Template* p) {
                // Component is only declared here: its key is read where C is known.
                auto keyOf = [](const auto* c) { return c->typeKey(); };
                for (const Component* c : rootComponents(*p)) {
                    if constexpr (std::is_base_of_v<ComponentOf<C>, C>) {
                        if (keyOf(c) == ComponentOf<C>::key()) return true;
                    } else if (dynamic_cast<const C*>(c)) {
                        return true;
                    }
                }
                return false;
            };
            if constexpr (std::is_pointer_v<V>) {
                if (v && !has(v)) return "template " + quoteToken(v->name) + " has no " + typeName;
            } else {
                for (size_t i = 0; i < v.size(); ++i)
                    if (v[i] && !has(v[i]))
                        return "entry " + std::to_string(i) + ": template " + quoteToken(v[i]->name) + " has no " + typeName;
            }
            return "";
        });
    }
    // An id from 1 that picks an entry of the list field `listName`.
    template <class E>
    FieldRules& idInto(const char* listName, std::vector<E> T::*list) {
        checks_.push_back({name_, [member = member_, listName, list](const Component& c) -> std::string {
                               const T& t = static_cast<const T&>(c);
                               const long long id = t.*member;
                               const auto n = static_cast<long long>((t.*list).size());
                               if (id >= 1 && id <= n) return "";
                               return "expected an id from 1 to " + std::to_string(n) + " (the entries of " + listName + ")";
                           }});
        return *this;
    }

private:
    template <class Test>
    FieldRules& rule(Test test) {
        checks_.push_back({name_, [member = member_, test](const Component& c) { return test(static_cast<const T&>(c).*member); }});
        return *this;
    }
    template <class N>
    static std::string show(N n) {
        if constexpr (std::is_floating_point_v<N>) {
            std::string s = std::to_string(n);
            while (s.size() > 1 && s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
            return s;
        } else {
            return std::to_string(n);
        }
    }
    std::vector<FieldCheck>& checks_;
    std::string name_;
    V T::*member_;
};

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
    // Declares a public field under its scene-data name; the result declares its checks.
    template <class V>
    FieldRules<T, V> add(const std::string& name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const Json& j, FieldContext& ctx) {
            readField(j, static_cast<T&>(c).*member, ctx);
        };
        f.dump = [member](const Component& c) { return writeField(static_cast<const T&>(c).*member); };
        f.remap = [member](Component& c, const ObjectMap& m) { remapField(static_cast<T&>(c).*member, m); };
        list.push_back(std::move(f));
        return FieldRules<T, V>(checks, name, member);
    }
    // A check across fields, reported under `field`: "" when the component is fine.
    void check(const std::string& field, std::function<std::string(const T&)> test) {
        checks.push_back({field, [test = std::move(test)](const Component& c) { return test(static_cast<const T&>(c)); }});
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
    std::vector<FieldCheck> checks;
};

}  // namespace eng
