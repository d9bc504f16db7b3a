/*
 * Looks up component types by registered name or by a component's type key; both lookups give null
 * when nothing matches, and the pointers refer into the registry's own map.
 */
#include "engine/scene/Registry.h"

namespace eng {

const ComponentType* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::typeNames() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : types_) out.push_back(name);
    return out;
}

const ComponentType* Registry::typeOf(const Component& c) const {
    auto it = byKey_.find(c.typeKey());
    return it == byKey_.end() ? nullptr : it->second;
}

}  // namespace eng
