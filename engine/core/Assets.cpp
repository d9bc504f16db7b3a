/*
 * Finds assets by exact name through one shared lookup; an unknown name gives null, and a found
 * pointer stays owned by the table, so callers must not delete it.
 */
#include "engine/core/Assets.h"

namespace eng {

namespace {
template <class T>
const T* lookup(const std::map<std::string, std::unique_ptr<T>>& m, const std::string& name) {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}
}  // namespace

const Texture* AssetTable::texture(const std::string& name) const { return lookup(textures, name); }
const Material* AssetTable::material(const std::string& name) const { return lookup(materials, name); }
const AudioClip* AssetTable::clip(const std::string& name) const { return lookup(clips, name); }

}  // namespace eng
