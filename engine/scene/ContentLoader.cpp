/*
 * Turns a folder of JSON content into live screen objects and reusable templates, and refuses bad
 * input with an error that says where it lies. The constructor fills the asset tables first,
 * because later field reads are handed them. Screens and templates then go through the same steps:
 * buildObject creates the tree and sets plain fields, applyFields resolves references once the
 * names are known, and checkComponents tests the finished values. Resolving a field can load a
 * template, which repeats these steps on a Build of its own, while loading_ stops cycles and
 * templates_ keeps finished results.
 */
#include "engine/scene/ContentLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/core/Error.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/core/Format.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Names of screens and templates become file names: keep them to one plain path component.
bool safeName(const std::string& n) {
    // The length limit counts bytes: 128 pass, 129 do not. The two dot names hold no slash, so the
    // loop below would let them through, yet they mean folders.
    if (n.empty() || n.size() > 128 || n == "." || n == "..") return false;
    // A std::string can carry a NUL, but a path handed to the system ends at it, so the name
    // checked and the file opened would differ.
    for (char c : n)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// An asset file path must stay inside the asset root.
bool safeAssetPath(const std::string& p) {
    // A leading slash makes a path absolute. Backslashes are refused outright because the split
    // below knows only forward slashes.
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    // Every part between slashes is a plain name: none empty, none "..". (One trailing slash is
    // let through, as it always was.)
    for (size_t start = 0; start < p.size();) {
        // With no further slash, find gives npos and min turns it into the end of the string.
        // "img/a.png" yields "img" then "a.png"; "img//a.png" yields an empty part and is refused;
        // "img/" yields only "img", since start then equals the size and the loop ends.
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string part = p.substr(start, end - start);
        if (part == ".." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

// An object path for a message: a very deep one keeps its first and last names.
std::string shownPath(const std::string& path) {
    // Up to 120 bytes are shown whole. Anything longer becomes 40 + 5 + 60 = 105 bytes, so a
    // message stays bounded however deep the object is.
    if (path.size() <= 120) return path;
    return path.substr(0, 40) + "/.../" + path.substr(path.size() - 60);
}

// Gives a path for messages relative to the folder that holds the content folder: with dir
// "/game/content", the file "/game/content/assets.json" shows as "content/assets.json". If no
// relative path can be formed, the full one is used.
std::string shortPath(const std::string& dir, const std::string& path) {
    std::error_code ec;
    auto rel = fs::relative(path, fs::path(dir).parent_path(), ec);
    return ec || rel.empty() ? path : rel.string();
}

}  // namespace

// Returns the whole file, never more than maxBytes, or throws EngineError. The size from fstat
// only refuses a large file early and picks the first buffer; what counts is how much read
// delivers.
std::string readFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO returns at once; the descriptor is then checked to be
    // a regular file, so no device, FIFO or folder (by name or behind a link) is ever read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EISDIR) throw EngineError(path + ": is a folder, not a file");
        throw EngineError(path + ": cannot be read");
    }
    // Closes the descriptor on every way out from here on, including the throws below and a failed
    // allocation of the buffer.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) throw EngineError(path + ": cannot be read");
    // Opening a folder read-only succeeds on POSIX systems, so the EISDIR branch above does not
    // catch this case.
    if (S_ISDIR(st.st_mode)) throw EngineError(path + ": is a folder, not a file");
    if (!S_ISREG(st.st_mode)) throw EngineError(path + ": not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) throw EngineError(path + ": file too large");
    // The size is read as the file grows too: a file that grows past the cap while read is refused.
    std::string out(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        // The buffer starts one byte larger than the file, which leaves room for the read that
        // reports the end. With a cap of 100, a 10-byte file starts at 11; if it keeps growing the
        // buffer goes 22, 44, 88, 101, and filling byte 101 proves that the cap is passed.
        if (got == out.size()) {
            if (got > maxBytes) throw EngineError(path + ": file too large");
            out.resize(std::min(maxBytes + 1, 2 * out.size()));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        // A signal interrupted the read before any byte arrived; nothing is lost, so the same read
        // is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EngineError(path + ": cannot be read");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) throw EngineError(path + ": file too large");
    out.resize(got);
    return out;
}

// Reads and parses one content file, turning each parser failure into an EngineError that begins
// with the path. The size cap bounds the text and the depth limit bounds the recursion of later
// walks over the tree.
Json parseJsonFile(const std::string& path) {
    const std::string text = readFile(path, kMaxContentFileBytes);
    // A type of its own, thrown out of the parser callback, so that the depth error cannot be
    // mistaken for one of the JSON library's exceptions.
    struct TooDeep {};
    // Depth is checked as the parser goes down, before anything walks the tree recursively
    // (copying, comparing and writing JSON all recurse).
    const Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t, Json&) {
        if (depth > static_cast<int>(kMaxJsonDepth)) throw TooDeep{};
        // True keeps the value just parsed; false would make the parser drop it without an error.
        return true;
    };
    try {
        return Json::parse(text, depthLimit);
    } catch (const TooDeep&) {
        throw EngineError(path + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const Json::parse_error& e) {
        // parse_error derives from Json::exception, so this handler has to stay ahead of the
        // general one below.
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> keep the tail.
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        throw EngineError(path + ": " + oneLine(what, 200));
    } catch (const Json::exception& e) {
        // A number past the range of a double ("1e400"), say.
        std::string what = e.what();
        // Cuts the bracketed exception id from the front of the library's text and leaves the
        // readable part.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        throw EngineError(path + ": " + oneLine(what, 200));
    }
}

// One file's worth of objects being built: the names for references and the deferred fields.
struct ContentLoader::Build {
    std::string file;         // for messages
    bool live = true;         // screen objects (live) or a template (not live)
    // Must be set before buildObject runs when live is false; it then owns the new objects. The
    // other pointers to objects in this struct own nothing.
    std::vector<std::unique_ptr<GameObject>>* templateStore = nullptr;
    // Holds the latest object of each name. A repeated name overwrites the entry, so a lookup has
    // to consult ambiguous first.
    std::map<std::string, GameObject*> byName;
    std::set<std::string> ambiguous;
    // Keyed by the names from the root down, joined with slashes, as in "box/lid". Unlike names,
    // paths must be unique within a Build.
    std::map<std::string, GameObject*> byPath;
    // Keeps its own copy of the file name, because Build::file moves on to the next file of a
    // screen before the deferred fields are applied.
    struct Deferred {
        Component* component;
        const ComponentType* type;
        // Points into the parsed JSON, which therefore has to stay alive and unmoved until
        // applyFields is done. It is null for the entries in made, which are used for their
        // component, type and place only.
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
    // Objects without a parent, in creation order; buildScreen wakes the trees from here.
    std::vector<GameObject*> roots;
    std::vector<GameObject*> all;
};

// Loads all asset files and then the settings, so a bad one throws here, before any screen is
// asked for. The files share one set of tables, and their order decides which assets a material
// can already find.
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
        // "assets." and ".json" take 12 characters together, so more than 12 demands something
        // between them: "assets.ui.json" passes with 14, while "assets.json", already listed
        // above, has 11.
        if (n.size() > 12 && n.rfind("assets.", 0) == 0 && n.substr(n.size() - 5) == ".json") extra.push_back(e.path().string());
    }
    // A directory is listed in no particular order; sorting makes the load order, and so the first
    // error reported, the same on every machine.
    std::sort(extra.begin(), extra.end());
    files.insert(files.end(), extra.begin(), extra.end());

    for (const std::string& f : files) {
        const std::string file = shortPath(dir_, f);
        const Json j = parseJsonFile(f);
        if (!j.is_object()) throw EngineError(file + ": expected an object");
        // Always throws, so the code after a failed check can rely on the condition it tested.
        auto fail = [&](const std::string& where, const std::string& msg) { throw EngineError(oneLine(file + ": " + where + ": " + msg)); };
        // Checks every section before reading one, which lets the loops below treat each section
        // as an object. A misspelt section name is an error rather than assets that silently go
        // missing.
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
                // The table spans all asset files, so a texture named in assets.json cannot be
                // redefined by a later file. Clips and materials follow the same rule.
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
                        // Zero is refused and 3600 is the largest duration accepted.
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
        // Comes after the textures because readField is given assets_ through ctx: a material can
        // name textures of this file or of one loaded earlier, but not of a file still to come.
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
                    // readField knows only the value, so its FieldError is caught here, where the
                    // file, material and field name can be added.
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
            // Settings are kept as text whatever their JSON type: 3 becomes "3" and true becomes
            // "true". Null, arrays and objects are refused.
            if (it.value().is_string()) settings_[it.key()] = it.value().get<std::string>();
            else if (it.value().is_number() || it.value().is_boolean()) settings_[it.key()] = it.value().dump();
            else throw EngineError(oneLine(file + ": setting " + quoteToken(it.key()) + ": expected a text or a number"));
        }
    }
}

ContentLoader::~ContentLoader() = default;

// Gives false, not an error, for an unusable name or a failed file query. The name is checked
// first so that it cannot lead out of the screens folder.
bool ContentLoader::hasScreen(const std::string& name) const {
    std::error_code ec;
    return safeName(name) && fs::is_regular_file(dir_ + "/screens/" + name + ".json", ec);
}

namespace {
// The keys buildObject accepts in an object. A new key has to be added here as well as read there,
// or content that uses it is refused as an unknown field.
const std::set<std::string> kObjectKeys = {"name",     "tag",  "active",   "position", "euler",  "scale",     "renderer",
                                           "text",     "collider", "audio", "camera", "anchor", "components", "children"};
}

// Creates one object and, by recursion, its children, recording them in b. Component fields are
// only queued, since they may refer to objects not created yet. It may throw halfway, leaving a
// partial tree; the caller has to discard it.
GameObject* ContentLoader::buildObject(Build& b, const Json& def, GameObject* parent, const std::string& parentPath,
                                       std::size_t depth) {
    auto fail = [&](const std::string& path, const std::string& field, const std::string& msg) {
        throw EngineError(oneLine(b.file + ": object " + (path.empty() ? "?" : shownPath(path)) + (field.empty() ? "" : ": field " + field) +
                                  ": " + msg));
    };
    if (!def.is_object()) fail(parentPath + "/?", "", "expected an object");
    // Roots enter with depth 1 and each level of children adds 1, so kMaxObjectDepth counts the
    // root too.
    if (depth > kMaxObjectDepth) fail(parentPath, "children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!def.contains("name") || !def["name"].is_string() || def["name"].get<std::string>().empty())
        fail(parentPath.empty() ? "?" : parentPath + "/?", "name", "expected a non-empty text");
    const std::string name = def["name"].get<std::string>();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto it = def.begin(); it != def.end(); ++it)
        if (!kObjectKeys.count(it.key())) fail(path, it.key(), "unknown field");

    GameObject* o;
    if (b.live) {
        o = &engine_.scene().createObject(name);
    } else {
        // Template objects stay out of the scene and all get the id 0. The parent is stored before
        // its children are built, so the first entry of the store is the root, which
        // objectTemplate relies on.
        b.templateStore->push_back(std::make_unique<GameObject>(&engine_, 0, name));
        o = b.templateStore->back().get();
    }
    b.all.push_back(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        b.roots.push_back(o);
    }
    // Has to run before the entry is overwritten, or the repeat would go unnoticed. A repeated
    // name is no error by itself; only a reference to it fails.
    if (b.byName.count(name)) b.ambiguous.insert(name);
    b.byName[name] = o;
    if (b.byPath.count(path)) fail(path, "name", "two objects with the same path");
    b.byPath[path] = o;

    FieldContext ctx;
    ctx.assets = &assets_;
    // A missing key leaves the target as it was, so the defaults are those of the object or part
    // just created.
    auto field = [&](const Json& j, const std::string& key, auto& target) {
        if (!j.contains(key)) return;
        try {
            readField(j[key], target, ctx);
        } catch (const FieldError& e) {
            fail(path, key, e.what());
        }
    };
    // Returns null when the section is absent, which leaves that part off the object; an empty
    // section still adds it with its defaults. The key check catches misspelt fields, which
    // field() would pass over.
    auto section = [&](const std::string& key, const std::set<std::string>& allowed) -> const Json* {
        if (!def.contains(key)) return nullptr;
        const Json& s = def[key];
        if (!s.is_object()) fail(path, key, "expected an object");
        for (auto it = s.begin(); it != s.end(); ++it)
            if (!allowed.count(it.key())) fail(path, key + "." + it.key(), "unknown field");
        return &s;
    };

    // Read into a local first, so that an empty tag is refused while an absent one keeps the
    // object's default.
    if (def.contains("tag")) {
        std::string tag;
        field(def, "tag", tag);
        if (tag.empty()) fail(path, "tag", "expected a non-empty text");
        o->tag_ = tag;
    }
    field(def, "active", o->active_);
    field(def, "position", o->localPosition_);
    field(def, "euler", o->localEuler_);
    field(def, "scale", o->localScale_);

    if (const Json* r = section("renderer", {"mesh", "material", "visible", "color", "texture"})) {
        Renderer& ren = o->addRenderer();
        if (r->contains("mesh")) {
            std::string mesh;
            try {
                readField((*r)["mesh"], mesh, ctx);
            } catch (const FieldError& e) {
                fail(path, "renderer.mesh", e.what());
            }
            if (mesh != "quad" && mesh != "plane" && mesh != "cube") fail(path, "renderer.mesh", "expected quad, plane or cube");
            ren.mesh = mesh;
        }
        if (r->contains("material")) {
            const Material* m = nullptr;
            try {
                readField((*r)["material"], m, ctx);
            } catch (const FieldError& e) {
                fail(path, "renderer.material", e.what());
            }
            // Set before the color and texture below, so that values given on the object itself
            // are written last and stand over those of the material.
            ren.setMaterial(m);
        }
        try {
            if (r->contains("visible")) readField((*r)["visible"], ren.visible, ctx);
            if (r->contains("color")) readField((*r)["color"], ren.material.color, ctx);
            if (r->contains("texture")) readField((*r)["texture"], ren.material.texture, ctx);
        } catch (const FieldError& e) {
            fail(path, "renderer", e.what());
        }
    }
    if (const Json* t = section("text", {"text", "size", "color"})) {
        TextMesh& tm = o->addText();
        field(*t, "text", tm.text);
        field(*t, "size", tm.size);
        field(*t, "color", tm.color);
    }
    if (const Json* c = section("collider", {"center", "size", "enabled"})) {
        BoxCollider& bc = o->collider_.emplace();
        field(*c, "center", bc.center);
        field(*c, "size", bc.size);
        field(*c, "enabled", bc.enabled);
    }
    if (const Json* a = section("audio", {"clip", "volume"})) {
        AudioSource& as = o->addAudio();
        field(*a, "clip", as.clip);
        field(*a, "volume", as.volume);
    }
    if (const Json* c = section("camera", {"size", "width"})) {
        Camera& cam = o->addCamera();
        field(*c, "size", cam.size);
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused as well.
        if (!(cam.size > 0)) fail(path, "camera.size", "expected a size above 0");
        field(*c, "width", cam.width);
        if (!(cam.width >= 0) || cam.width > 1e6) fail(path, "camera.width", "expected a width of 0 or more");
    }
    if (const Json* a = section("anchor", {"x", "y", "cover", "minPx", "minTextPx"})) {
        Anchor& an = o->addAnchor();
        // Maps a word to a mode, with the low and high words depending on the axis: "left" gives
        // Min for x but is an error for y, where "bottom" does. An absent key keeps the default
        // mode.
        auto mode = [&](const char* key, const char* low, const char* high, Anchor::Mode& out) {
            if (!a->contains(key)) return;
            std::string m;
            field(*a, key, m);
            if (m == "centre" || m == "center") out = Anchor::Centre;
            else if (m == low) out = Anchor::Min;
            else if (m == high) out = Anchor::Max;
            else if (m == "spread") out = Anchor::Spread;
            else if (m == "stretch") out = Anchor::Stretch;
            else fail(path, std::string("anchor.") + key, std::string("expected centre, ") + low + ", " + high + ", spread or stretch");
        };
        mode("x", "left", "right", an.x);
        mode("y", "bottom", "top", an.y);
        field(*a, "cover", an.cover);
        field(*a, "minPx", an.minPx);
        if (!(an.minPx >= 0) || an.minPx > 1000) fail(path, "anchor.minPx", "expected CSS pixels from 0 to 1000");
        field(*a, "minTextPx", an.minTextPx);
        if (!(an.minTextPx >= 0) || an.minTextPx > 1000) fail(path, "anchor.minTextPx", "expected CSS pixels from 0 to 1000");
    }
    if (def.contains("components")) {
        const Json& list = def["components"];
        if (!list.is_array()) fail(path, "components", "expected an array");
        for (const Json& cs : list) {
            if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
                fail(path, "components", "each entry needs a \"type\"");
            const std::string type = cs["type"].get<std::string>();
            for (auto it = cs.begin(); it != cs.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                    fail(path, type + "." + it.key(), "unknown field");
            const ComponentType* ct = engine_.registry().find(type);
            if (!ct) fail(path, "components", "unknown component type " + quoteToken(type));
            Component& comp = o->addComponent(ct->make());
            // Only types with a check of their own go into made, so applyFields can call check
            // without testing it. Every component goes into built, whether or not it has fields in
            // the JSON.
            if (ct->check) b.made.push_back({&comp, ct, nullptr, path, b.file});
            b.built.push_back({&comp, ct, path, b.file});
            if (cs.contains("enabled")) {
                bool en = true;
                try {
                    readField(cs["enabled"], en, ctx);
                } catch (const FieldError& e) {
                    fail(path, type + ".enabled", e.what());
                }
                comp.setEnabled(en);
            }
            if (cs.contains("fields")) {
                const Json& fj = cs["fields"];
                if (!fj.is_object()) fail(path, type + ".fields", "expected an object");
                for (auto it = fj.begin(); it != fj.end(); ++it) {
                    // A misspelt field has to be caught here: applyFields passes over keys that
                    // match no field of the type.
                    const bool known = std::any_of(ct->fields.begin(), ct->fields.end(), [&](const FieldInfo& f) { return f.name == it.key(); });
                    if (!known) fail(path, type + "." + it.key(), "unknown field");
                }
                // Stores the address of the JSON, not a copy, so the caller's document must
                // outlive applyFields.
                b.deferred.push_back({&comp, ct, &fj, path, b.file});
            }
        }
    }
    if (def.contains("children")) {
        const Json& kids = def["children"];
        if (!kids.is_array()) fail(path, "children", "expected an array");
        for (const Json& k : kids) buildObject(b, k, o, path, depth + 1);
    }
    return o;
}

// Runs once after all objects of b exist, so a field can refer to an object that comes later in
// the file or in another file of the same screen. First each queued field is loaded, then the
// types' own checks run.
void ContentLoader::applyFields(Build& b) {
    FieldContext ctx;
    ctx.assets = &assets_;
    std::string lastError;
    ctx.object = [&](const std::string& ref) -> GameObject* {
        // Paths win over names. With a root "door" and another object at "room/door", the name
        // "door" is ambiguous, yet the reference "door" finds the root because that is also its
        // full path; "room/door" reaches the other.
        if (auto it = b.byPath.find(ref); it != b.byPath.end()) return it->second;
        if (b.ambiguous.count(ref)) {
            // The callback can only return null, which does not say why. The reason is left in
            // lastError, and the handler below prefers it to the general message.
            lastError = "name " + quoteToken(ref) + " is not unique; use a path";
            return nullptr;
        }
        auto it = b.byName.find(ref);
        return it == b.byName.end() ? nullptr : it->second;
    };
    // May build another template in the middle of this loop. That work uses a separate Build, so
    // the lists being walked here do not change.
    ctx.objectTemplate = [&](const std::string& ref) -> const Template* { return objectTemplate(ref); };
    ctx.screen = [this](const std::string& name) { return hasScreen(name); };
    for (const auto& d : b.deferred) {
        for (auto it = d.fields->begin(); it != d.fields->end(); ++it) {
            for (const FieldInfo& f : d.type->fields) {
                if (f.name != it.key()) continue;
                // Cleared for each field, or the reason left by an earlier lookup could appear in
                // the message for this one.
                lastError.clear();
                try {
                    f.load(*d.component, it.value(), ctx);
                } catch (const FieldError& e) {
                    throw EngineError(oneLine(d.file + ": object " + shownPath(d.objectPath) + ": field " + d.type->name + "." + f.name +
                                              ": " + (lastError.empty() ? e.what() : lastError)));
                }
            }
        }
    }

    // The types' own checks, each over all its components of this file set, in creation order.
    std::map<const ComponentType*, std::vector<const Build::Deferred*>> byType;
    // The map sorts by pointer, which can differ from run to run. This list keeps the types in
    // order of first appearance, so the same content reports the same problem first.
    std::vector<const ComponentType*> order;
    for (const auto& d : b.made) {
        auto& list = byType[d.type];
        if (list.empty()) order.push_back(d.type);
        // Points into b.made, which is not added to any more, so the address stays good.
        list.push_back(&d);
    }
    for (const ComponentType* t : order) {
        std::vector<Component*> comps;
        for (const Build::Deferred* d : byType[t]) comps.push_back(d->component);
        if (auto problem = t->check(comps, ctx)) {
            // A type enters the list with its first component, so comps is never empty. An index
            // past the end is brought back to the last component: with three components, 7 becomes
            // 2.
            const Build::Deferred& d = *byType[t].at(std::min(problem->index, comps.size() - 1));
            throw EngineError(oneLine(d.file + ": object " + shownPath(d.objectPath) + ": field " + t->name + "." +
                                      problem->field + ": " + problem->message));
        }
    }
}

// Tests the values as they stand after applyFields, including defaults the content never
// mentioned, since built holds every component. A test answers with an empty text when content,
// and the first other answer is thrown.
void ContentLoader::checkComponents(const Build& b) const {
    for (const auto& c : b.built)
        for (const FieldCheck& check : c.type->checks)
            if (std::string why = check.test(*c.component); !why.empty())
                throw EngineError(oneLine(c.file + ": object " + shownPath(c.objectPath) + ": field " + c.type->name + "." + check.field + ": " + why));
}

namespace {
// Collects a screen file's objects and those of its includes (same folder), each with its file.
void collectScreen(const std::string& dir, const std::string& fileName, std::vector<std::pair<std::string, Json>>& out,
                   std::set<std::string>& seen, std::size_t depth) {
    const std::string path = dir + "/screens/" + fileName;
    const std::string shown = oneLine("screens/" + fileName);
    // One set serves the whole screen, so a file is refused the second time it is reached, even
    // through two different includes. This also ends a cycle: a.json including b.json including
    // a.json stops here.
    if (!seen.insert(fileName).second) throw EngineError(shown + ": included twice");
    if (depth > kMaxIncludeDepth) throw EngineError(shown + ": includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " files");
    Json j = parseJsonFile(path);
    if (!j.is_object()) throw EngineError(shown + ": expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "include" && it.key() != "objects") throw EngineError(oneLine(shown + ": " + quoteToken(it.key()) + ": unknown field"));
    if (j.contains("objects") && !j["objects"].is_array()) throw EngineError(shown + ": objects: expected an array");
    // Copies the objects out, because j is gone when this call returns. A file's own objects come
    // before those of its includes, which sets the creation order.
    out.emplace_back(shown, j.contains("objects") ? j["objects"] : Json::array());
    if (j.contains("include")) {
        const Json& inc = j["include"];
        if (!inc.is_array()) throw EngineError(shown + ": include: expected an array of file names");
        for (const Json& f : inc) {
            // An include is a full file name with its ending, such as "hud.json", whereas a screen
            // name has ".json" added by buildScreen.
            if (!f.is_string() || !safeName(f.get<std::string>()))
                throw EngineError(shown + ": include: expected file names in the same folder");
            collectScreen(dir, f.get<std::string>(), out, seen, depth + 1);
        }
    }
}
}  // namespace

// Builds a screen from its file and includes with one Build, so names and paths are shared across
// them: two files cannot both have a root "menu", but one can refer to objects of the other.
void ContentLoader::buildScreen(const std::string& name) {
    if (!safeName(name)) throw EngineError("screen " + quoteToken(name) + ": not a valid screen name");
    if (!hasScreen(name)) throw EngineError("screen " + quoteToken(name) + ": no file screens/" + oneLine(name, kQuotedMax) + ".json");
    std::vector<std::pair<std::string, Json>> files;
    std::set<std::string> seen;
    // All files are gathered before the first object is built. Growing the list later would move
    // the JSON that the deferred fields point to.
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
        // Any failure empties the scene, so no half-built screen remains, and the error goes on to
        // the caller.
        engine_.scene().clear();
        throw;
    }
    // Laid out for the screen it is shown on before any component sees a position.
    if (onBuilt) onBuilt();
    // Every creation call of the screen runs before any first-frame call.
    for (GameObject* r : b.roots) engine_.scene().awakeTree(*r);
}

// Returns a template, loading it on first use. An unusable name throws FieldError, to which
// applyFields can add the place of the reference; a missing file gives null; a faulty file throws.
const Template* ContentLoader::objectTemplate(const std::string& name) {
    // Needs no name check: only names that passed the one below are ever stored.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    const std::string file = "templates/" + name + ".json";
    const std::string shown = oneLine(file);
    if (!safeName(name)) throw FieldError("no template " + quoteToken(name));
    std::error_code ec;
    if (!fs::is_regular_file(dir_ + "/" + file, ec)) return nullptr;
    // A template enters templates_ only when finished. If "a" refers to "b" and "b" back to "a",
    // the second request for "a" misses the table but finds the name here, instead of recursing
    // without end.
    if (loading_.count(name)) throw EngineError(shown + ": refers to itself through its templates");
    // loading_ holds the chain of templates now being built, so its size is the current nesting
    // depth.
    if (loading_.size() >= kMaxTemplateDepth)
        throw EngineError(shown + ": templates refer to templates more than " + std::to_string(kMaxTemplateDepth) + " deep");
    loading_.insert(name);
    // Takes the name out again on success and on a throw alike. Left behind, it would make a later
    // request look like a cycle.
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
    // Owns the objects while they are built. If a step below throws, they are freed with it and
    // nothing is added to templates_.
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
    // The root holds every descendant directly, at whatever depth; the tree itself lives in the
    // parent_ and children_ pointers. Those stay valid, as moving a unique_ptr does not move its
    // object.
    for (size_t i = 1; i < store.size(); ++i) p->root->ownedChildren_.push_back(std::move(store[i]));
    // Taken before the move, which leaves p empty. The Template itself keeps its address in the
    // table.
    const Template* out = p.get();
    templates_[name] = std::move(p);
    return out;
}

}  // namespace eng
