// Inside the content loader: one file's worth of objects being built (ContentLoader.cpp reads the
// files and keeps the tables, ContentBuild.cpp builds the objects and runs the checks).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/ContentLoader.h"

namespace eng {

class Component;
struct ComponentType;

// One file's worth of objects being built: the names for references and the deferred fields.
struct ContentLoader::Build {
    std::string file;         // for messages
    bool live = true;         // screen objects (live) or a template (not live)
    std::vector<std::unique_ptr<GameObject>>* templateStore = nullptr;
    std::map<std::string, GameObject*> byName;
    std::set<std::string> ambiguous;
    std::map<std::string, GameObject*> byPath;
    struct Deferred {
        Component* component;
        const ComponentType* type;
        const Json* fields;
        std::string objectPath;
        std::string file;
    };
    std::vector<Deferred> deferred;
    // Every component made, for the types' load checks.
    std::vector<Deferred> made;
    // Every component built, for the checks once all fields are set.
    struct Built {
        const Component* component;
        const ComponentType* type;
        std::string objectPath;
        std::string file;
    };
    std::vector<Built> built;
    std::vector<GameObject*> roots;
    std::vector<GameObject*> all;
};

// An object path for a message: a very deep one keeps its first and last names.
std::string shownContentPath(const std::string& path);

}  // namespace eng
