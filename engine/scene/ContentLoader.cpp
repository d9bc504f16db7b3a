// The content folder's tables (assets, settings), its screens with their includes, and its
// templates: each file read (ContentReader.cpp) and its objects built (ContentBuild.cpp).
#include "engine/scene/ContentLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/scene/ContentBuild.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneContext.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Names of screens and templates become file names: keep them to one plain path component.
bool safeName(const std::string& n) {
    if (n.empty() || n.size() > 128 || n == "." || n == "..") return false;
    for (char c : n)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// An asset file path must stay inside the asset root.
bool safeAssetPath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    // Every part between slashes is a plain name: none empty, none "..". (One trailing slash is
    // let through, as it always was.)
    for (size_t start = 0; start < p.size();) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string part = p.substr(start, end - start);
        if (part == ".." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}


std::string shortPath(const std::string& dir, const std::string& path) {
    std::error_code ec;
    auto rel = fs::relative(path, fs::path(dir).parent_path(), ec);
    return ec || rel.empty() ? path : rel.string();
}

}  // namespace


ContentLoader::ContentLoader(SceneContext& engine, std::string contentDir, std::string assetRoot)
    : engine_(engine), dir_(std::move(contentDir)), assetRoot_(std::move(assetRoot)) {
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) throw EngineError(dir_ + ": no such content folder");

    // assets.json, then assets.*.json in name order.
    std::vector<std::string> files;
    if (fs::exists(dir_ + "/assets.json", ec)) files.push_back(dir_ + "/assets.json");
    std::vector<std::string> extra;
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() > 12 && n.rfind("assets.", 0) == 0 && n.substr(n.size() - 5) == ".json") extra.push_back(e.path().string());
    }
    std::sort(extra.begin(), extra.end());
    files.insert(files.end(), extra.begin(), extra.end());

    for (const std::string& f : files) {
        const std::string file = shortPath(dir_, f);
        const Json j = parseJsonFile(f);
        if (!j.is_object()) throw EngineError(file + ": expected an object");
        auto fail = [&](const std::string& where, const std::string& msg) { throw EngineError(oneLine(file + ": " + where + ": " + msg)); };
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "textures" && it.key() != "materials" && it.key() != "clips") fail(it.key(), "unknown section");
            if (!it.value().is_object()) fail(it.key(), "expected an object");
        }
        if (j.contains("textures")) {
            for (auto it = j["textures"].begin(); it != j["textures"].end(); ++it) {
                const std::string where = "texture " + quoteToken(it.key());
                if (!it.value().is_string()) fail(where, "expected a file path");
                const std::string path = it.value().get<std::string>();
                if (!safeAssetPath(path)) fail(where, "path " + quoteToken(path) + " leaves the asset root");
                if (assets_.textures.count(it.key())) fail(where, "defined twice");
                assets_.textures[it.key()] = std::make_unique<Texture>(Texture{it.key(), path});
            }
        }
        if (j.contains("clips")) {
            for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
                const std::string where = "clip " + quoteToken(it.key());
                const Json& c = it.value();
                if (!c.is_object()) fail(where, "expected {\"file\", \"duration\"}");
                auto clip = std::make_unique<AudioClip>();
                clip->name = it.key();
                for (auto f2 = c.begin(); f2 != c.end(); ++f2) {
                    if (f2.key() == "file") {
                        if (!f2.value().is_string() || !safeAssetPath(f2.value().get<std::string>()))
                            fail(where + ": field file", "expected a path inside the asset root");
                        clip->file = f2.value().get<std::string>();
                    } else if (f2.key() == "duration") {
                        if (!f2.value().is_number() || f2.value().get<double>() <= 0 || f2.value().get<double>() > 3600)
                            fail(where + ": field duration", "expected seconds above 0");
                        clip->duration = f2.value().get<double>();
                    } else {
                        fail(where + ": field " + f2.key(), "unknown field");
                    }
                }
                if (assets_.clips.count(it.key())) fail(where, "defined twice");
                assets_.clips[it.key()] = std::move(clip);
            }
        }
        if (j.contains("materials")) {
            for (auto it = j["materials"].begin(); it != j["materials"].end(); ++it) {
                const std::string where = "material " + quoteToken(it.key());
                const Json& m = it.value();
                if (!m.is_object()) fail(where, "expected {\"color\", \"texture\"}");
                auto mat = std::make_unique<Material>();
                mat->name = it.key();
                FieldContext ctx;
                ctx.assets = &assets_;
                for (auto f2 = m.begin(); f2 != m.end(); ++f2) {
                    try {
                        if (f2.key() == "color") readField(f2.value(), mat->color, ctx);
                        else if (f2.key() == "texture") readField(f2.value(), mat->texture, ctx);
                        else throw FieldError("unknown field");
                    } catch (const FieldError& e) {
                        fail(where + ": field " + f2.key(), e.what());
                    }
                }
                if (assets_.materials.count(it.key())) fail(where, "defined twice");
                assets_.materials[it.key()] = std::move(mat);
            }
        }
    }

    if (fs::exists(dir_ + "/settings.json", ec)) {
        const std::string file = shortPath(dir_, dir_ + "/settings.json");
        const Json j = parseJsonFile(dir_ + "/settings.json");
        if (!j.is_object()) throw EngineError(file + ": expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.value().is_string()) settings_[it.key()] = it.value().get<std::string>();
            else if (it.value().is_number() || it.value().is_boolean()) settings_[it.key()] = it.value().dump();
            else throw EngineError(oneLine(file + ": setting " + quoteToken(it.key()) + ": expected a text or a number"));
        }
    }
}

ContentLoader::~ContentLoader() = default;

bool ContentLoader::hasScreen(const std::string& name) const {
    std::error_code ec;
    return safeName(name) && fs::is_regular_file(dir_ + "/screens/" + name + ".json", ec);
}


namespace {
// Collects a screen file's objects and those of its includes (same folder), each with its file.
void collectScreen(const std::string& dir, const std::string& fileName, std::vector<std::pair<std::string, Json>>& out,
                   std::set<std::string>& seen, std::size_t depth) {
    const std::string path = dir + "/screens/" + fileName;
    const std::string shown = oneLine("screens/" + fileName);
    if (!seen.insert(fileName).second) throw EngineError(shown + ": included twice");
    if (depth > kMaxIncludeDepth) throw EngineError(shown + ": includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " files");
    Json j = parseJsonFile(path);
    if (!j.is_object()) throw EngineError(shown + ": expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "include" && it.key() != "objects") throw EngineError(oneLine(shown + ": " + quoteToken(it.key()) + ": unknown field"));
    if (j.contains("objects") && !j["objects"].is_array()) throw EngineError(shown + ": objects: expected an array");
    out.emplace_back(shown, j.contains("objects") ? std::move(j["objects"]) : Json::array());
    if (j.contains("include")) {
        const Json& inc = j["include"];
        if (!inc.is_array()) throw EngineError(shown + ": include: expected an array of file names");
        for (const Json& f : inc) {
            if (!f.is_string() || !safeName(f.get<std::string>()))
                throw EngineError(shown + ": include: expected file names in the same folder");
            collectScreen(dir, f.get<std::string>(), out, seen, depth + 1);
        }
    }
}
}  // namespace

void ContentLoader::buildScreen(const std::string& name) {
    if (!safeName(name)) throw EngineError("screen " + quoteToken(name) + ": not a valid screen name");
    if (!hasScreen(name)) throw EngineError("screen " + quoteToken(name) + ": no file screens/" + oneLine(name, kQuotedMax) + ".json");
    std::vector<std::pair<std::string, Json>> files;
    std::set<std::string> seen;
    collectScreen(dir_, name + ".json", files, seen, 1);
    Build b;
    b.live = true;
    try {
        for (const auto& [file, objects] : files) {
            b.file = file;
            for (const Json& def : objects) buildObject(b, def, nullptr, "", 1);
        }
        applyFields(b);
        checkComponents(b);
    } catch (...) {
        engine_.scene().clear();
        throw;
    }
    // Laid out for the screen it is shown on before any component sees a position.
    if (onBuilt) onBuilt();
    // Every creation call of the screen runs before any first-frame call.
    for (GameObject* r : b.roots) engine_.scene().awakeTree(*r);
}

const Template* ContentLoader::objectTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    const std::string file = "templates/" + name + ".json";
    const std::string shown = oneLine(file);
    if (!safeName(name)) throw FieldError("no template " + quoteToken(name));
    std::error_code ec;
    if (!fs::is_regular_file(dir_ + "/" + file, ec)) return nullptr;
    if (loading_.count(name)) throw EngineError(shown + ": refers to itself through its templates");
    if (loading_.size() >= kMaxTemplateDepth)
        throw EngineError(shown + ": templates refer to templates more than " + std::to_string(kMaxTemplateDepth) + " deep");
    loading_.insert(name);
    struct Done {
        std::set<std::string>& s;
        std::string n;
        ~Done() { s.erase(n); }
    } done{loading_, name};

    const Json j = parseJsonFile(dir_ + "/" + file);
    if (!j.is_object() || !j.contains("object")) throw EngineError(shown + ": expected {\"object\": OBJECT}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "object") throw EngineError(oneLine(shown + ": " + quoteToken(it.key()) + ": unknown field"));
    auto p = std::make_unique<Template>();
    p->name = name;
    std::vector<std::unique_ptr<GameObject>> store;
    Build b;
    b.live = false;
    b.file = shown;
    b.templateStore = &store;
    buildObject(b, j["object"], nullptr, "", 1);
    applyFields(b);
    checkComponents(b);
    // The root owns the whole tree.
    p->root = std::move(store.front());
    for (size_t i = 1; i < store.size(); ++i) p->root->ownedChildren_.push_back(std::move(store[i]));
    const Template* out = p.get();
    templates_[name] = std::move(p);
    return out;
}

}  // namespace eng