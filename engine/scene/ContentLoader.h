// Scene data: JSON files in the content folder.
//
//   assets.json            {"textures": {NAME: FILE}, "materials": {NAME: {"color": [r,g,b,a],
//                           "texture": TEXTURE}}, "clips": {NAME: {"file": FILE, "duration": S}}}
//                           FILE paths are relative to the asset root and may not leave it.
//   assets.*.json          more files of the same shape (one per game folder), merged in name order;
//                           a name defined twice is an error.
//   settings.json          {"startScreen": NAME, ...} plain settings, each a text or number.
//   screens/NAME.json      {"include": ["OTHER.json", ...], "objects": [OBJECT, ...]}
//                           included files (same folder, same shape) add their objects; one screen
//                           shares one namespace for object references.
//   templates/NAME.json    {"object": OBJECT}; the template is referred to as NAME.
//
// OBJECT: {"name", "tag", "active", "position" (local, [x,y,z]), "euler" (local, degrees),
//          "scale", "renderer": {"mesh", "material", "visible", "color", "texture"},
//          "text": {"text", "size", "color"}, "collider": {"center", "size", "enabled"},
//          "audio": {"clip", "volume", "loop"}, "camera": {"size", "width", "portrait": {"size", "width"}},
//          "anchor": {"x": centre|left|right|spread|stretch, "y": centre|bottom|top|spread|stretch,
//                     "cover": bool, "minPx": CSS pixels, "minTextPx": CSS pixels}
//                     (see Anchor in Attachments.h),
//          "portrait" / "compact": {"position": [x, y], "scale": [x, y], "anchor": {...}, "material"}
//                     (its place, and picture, on screens taller than wide / on short landscape
//                     screens; Layout.h),
//          "components": [{"type": NAME, "enabled": bool, "fields": {FIELD: VALUE}}],
//          "children": [OBJECT, ...]}
// Object references are a name that is unique within the screen (or template), or a path of names
// from a root, "Panel/Status". Beyond types, a field may check its value (a screen name that must
// exist) and a component type may check all its components of one screen once their fields are
// set (level numbers used once); bound calls to operations that take a screen name check it too. Every error names the file, the object and the field, in one line;
// a file that fails to load leaves the current screen as it was.
//
// Limits, so that no file can crash the game or eat its memory: each file is read within the
// limits of ContentReader.h (size, nesting, number of values); an object tree (children of
// children ...) is at most kMaxObjectDepth objects deep, includes chain at most kMaxIncludeDepth
// files and templates naming templates at most kMaxTemplateDepth. All are checked before any
// recursion.
// After the fields of a file are set, the checks declared on each component's field table run
// (see Fields.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Error.h"
#include "engine/scene/ContentReader.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Template.h"

namespace eng {

// Deepest object tree: a root is depth 1, its children depth 2, ...
inline constexpr std::size_t kMaxObjectDepth = 100;
// Deepest chain of screen files including each other.
inline constexpr std::size_t kMaxIncludeDepth = 16;
// Deepest chain of templates whose fields name further templates (each loaded on first use).
inline constexpr std::size_t kMaxTemplateDepth = 32;

class SceneContext;
class GameObject;

class ContentLoader {
public:
    // Reads assets.json and settings.json; throws EngineError.
    ContentLoader(SceneContext& engine, std::string contentDir, std::string assetRoot);
    ~ContentLoader();

    const AssetTable& assets() const { return assets_; }
    const std::map<std::string, std::string>& settings() const { return settings_; }
    // Builds a screen's objects into the engine's scene (the scene must be empty) and runs their
    // creation calls; throws EngineError. On error the partly built objects are removed.
    void buildScreen(const std::string& name);
    // Called once a screen's objects exist with their fields set, before their creation calls (the
    // engine lays the screen out here).
    std::function<void()> onBuilt;
    // A template by name, loaded on first use; throws EngineError.
    const Template* objectTemplate(const std::string& name);
    // True when a screen file of this name exists.
    bool hasScreen(const std::string& name) const;
    const std::string& contentDir() const { return dir_; }

private:
    struct Build;
    GameObject* buildObject(Build& b, const Json& def, GameObject* parent, const std::string& path, std::size_t depth);
    void applyFields(Build& b);
    // Runs the field-table checks of every component of the build.
    void checkComponents(const Build& b) const;

    SceneContext& engine_;
    std::string dir_;
    std::string assetRoot_;
    AssetTable assets_;
    std::map<std::string, std::string> settings_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
    std::set<std::string> loading_;
};

}  // namespace eng
