// A template: an object tree kept by the content loader (templates/NAME.json), never live itself,
// cloned into the screen by Scene::clone. Scene data and component fields name it by its name.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"

namespace eng {

struct Template {
    std::string name;
    // Object ids inside a template are 0; a clone gets fresh ids.
    std::unique_ptr<GameObject> root;
};

}  // namespace eng
