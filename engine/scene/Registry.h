// The component types that scene data may name, their field tables, the operations scene data may
// bind to taps and timers, and the shared static state that the dump lists.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace eng {

// The argument of a bound operation: none, an integer or a text.
struct OpArg {
    std::optional<int> integer;
    std::optional<std::string> text;
};

// What a type's load check found: the component (its index in the list checked), the field and
// what is wrong with it.
struct LoadProblem {
    size_t index = 0;
    std::string field;
    std::string message;
};

// One component type.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    // Checks the loader runs on each component built from scene data (see Fields.h).
    std::vector<FieldCheck> checks;
    // Operations callable by name from scene data (taps, timers).
    std::map<std::string, std::function<void(Component&, const OpArg&)>> operations;
    // Operations whose text argument names a screen; bound calls to them are checked at load.
    std::set<std::string> screenOperations;
    // Runs once the fields of one screen (or template) are all set, over every component of this
    // type in it, in creation order: meanings no single field shows (two levels with one number).
    std::function<std::optional<LoadProblem>(const std::vector<Component*>&, const FieldContext&)> check;
};

// Builder returned by Registry::add to declare a type's operations.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : type_(t) {}
    // An operation without argument.
    TypeBuilder& op(const std::string& name, void (T::*fn)()) {
        type_.operations[name] = [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    // An operation with an integer argument.
    TypeBuilder& op(const std::string& name, void (T::*fn)(int)) {
        type_.operations[name] = [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.integer.value_or(0)); };
        return *this;
    }
    // An operation with a text argument.
    TypeBuilder& op(const std::string& name, void (T::*fn)(const std::string&)) {
        type_.operations[name] = [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.text.value_or("")); };
        return *this;
    }
    // An operation whose text argument is a screen name: scene data binding it to a screen that
    // does not exist is refused at load.
    TypeBuilder& screenOp(const std::string& name, void (T::*fn)(const std::string&)) {
        op(name, fn);
        type_.screenOperations.insert(name);
        return *this;
    }
    // The type's load check over all its components of one screen (see ComponentType::check).
    TypeBuilder& check(std::function<std::optional<LoadProblem>(const std::vector<const T*>&, const FieldContext&)> fn) {
        type_.check = [fn](const std::vector<Component*>& all, const FieldContext& ctx) {
            std::vector<const T*> typed;
            for (Component* c : all) typed.push_back(static_cast<const T*>(c));
            return fn(typed, ctx);
        };
        return *this;
    }

private:
    ComponentType& type_;
};

class Registry {
public:
    // Registers component type T under `name`; T provides `static void fields(FieldList<T>&)`.
    template <class T>
    TypeBuilder<T> add(const std::string& name) {
        auto& t = types_[name];
        t.name = name;
        t.make = [] { return std::make_unique<T>(); };
        FieldList<T> fl;
        T::fields(fl);
        t.fields = std::move(fl.list);
        t.checks = std::move(fl.checks);
        static_assert(std::is_base_of_v<ComponentOf<T>, T>, "a registered component type is made from ComponentOf<itself>");
        byKey_[ComponentOf<T>::key()] = &t;
        return TypeBuilder<T>(t);
    }
    // Registers a shared static value for the dump, under "Class.field".
    void addStatic(const std::string& name, std::function<Json()> read) { statics_.emplace_back(name, std::move(read)); }
    // Registers a function that puts shared static state back to its first-run values. Screen
    // loads never call it (statics outlive screens); a new run in the same process does.
    void addRunReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
    // A shared static of the game: listed in the dump as `name` and put back to `first` by each
    // run reset. The usual way to declare one; addStatic and addRunReset are its two halves.
    template <class V>
    void addShared(const std::string& name, V& value, std::type_identity_t<V> first) {
        addStatic(name, [&value] { return writeField(value); });
        addRunReset([&value, first] { value = first; });
    }
    // A check of settings.json, run when the engine starts: returns "" when the settings are
    // right, else one line naming the setting and the form it must have (the start is refused).
    using SettingsCheck = std::function<std::string(const std::map<std::string, std::string>&)>;
    void addSettingsCheck(SettingsCheck check) { checks_.push_back(std::move(check)); }
    const std::vector<SettingsCheck>& settingsChecks() const { return checks_; }
    // Names preference keys as the game's own: the store keeps room for them, so they always fit
    // however full it is of other keys (engine/prefs/PrefFormat.h).
    void addOwnPrefKeys(std::function<bool(const std::string&)> own) { ownPrefKeys_.push_back(std::move(own)); }
    // Whether any addOwnPrefKeys call names `key`.
    bool isOwnPrefKey(const std::string& key) const {
        for (const auto& own : ownPrefKeys_)
            if (own(key)) return true;
        return false;
    }
    // Calls every run reset (the runner does this once before the first screen).
    void resetForNewRun() const {
        for (auto& r : resets_) r();
    }

    const ComponentType* find(const std::string& name) const;
    // Every registered type name, in name order.
    std::vector<std::string> typeNames() const;
    // The registered type of `c` (of the type it is made from), or null.
    const ComponentType* typeOf(const Component& c) const;
    const std::vector<std::pair<std::string, std::function<Json()>>>& statics() const { return statics_; }

private:
    std::map<std::string, ComponentType> types_;
    std::map<const void*, ComponentType*> byKey_;  // by Component::typeKey()
    std::vector<std::pair<std::string, std::function<Json()>>> statics_;
    std::vector<std::function<void()>> resets_;
    std::vector<SettingsCheck> checks_;
    std::vector<std::function<bool(const std::string&)>> ownPrefKeys_;
};

}  // namespace eng
