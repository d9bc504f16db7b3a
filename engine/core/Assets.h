// Assets the scene data refers to by name: materials, textures, audio clips. They are listed in the
// content folder's "assets.json"; texture and sound files live under the asset root.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {

// A picture, by name; `file` is its path under the asset root.
struct Texture {
    std::string name;
    std::string file;
};

// A material asset: assigning it to a renderer copies these values into the renderer's own instance.
struct Material {
    std::string name;
    Color color;
    const Texture* texture = nullptr;
};

// A decoded sound. Headless playback only needs its length; `file` is the sound under the asset root.
struct AudioClip {
    std::string name;
    double duration = 0.5;
    std::string file;
};

// The named assets of one content folder.
struct AssetTable {
    std::map<std::string, std::unique_ptr<Texture>> textures;
    std::map<std::string, std::unique_ptr<Material>> materials;
    std::map<std::string, std::unique_ptr<AudioClip>> clips;

    const Texture* texture(const std::string& name) const;
    const Material* material(const std::string& name) const;
    const AudioClip* clip(const std::string& name) const;
};

}  // namespace eng
