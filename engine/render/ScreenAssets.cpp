/*
 * Starting from one screen's JSON, this follows the strings that name other JSON files and gathers
 * the textures, clips and texts found on the way. jsonStrings pulls out quoted strings, keys
 * included, without parsing any structure. findScreenAssets checks each against template names,
 * screen file names and the asset table; file matches join a work list, and the seen sets keep
 * results unique and stop circular includes.
 */
#include "engine/render/ScreenAssets.h"

#include <filesystem>
#include <set>

#include "engine/scene/ContentLoader.h"

namespace eng {

namespace {

// Bounds, so that no content can make this walk long: files read, and strings kept as texts.
constexpr std::size_t kMaxFiles = 512;
constexpr std::size_t kMaxTexts = 4096;
constexpr std::size_t kMaxTextBytes = 256;

}  // namespace

std::vector<std::string> jsonStrings(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        std::string s;
        // Stops on the closing quote, which the outer ++i then steps past; an unterminated string
        // runs to the end and is still returned.
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] != '\\' || i + 1 >= text.size()) {
                s += text[i];
                continue;
            }
            const char e = text[++i];
            switch (e) {
                case 'n': s += '\n'; break;
                case 't': s += '\t'; break;
                case 'r': case 'b': case 'f': break;
                case 'u': s += "\\u"; break;
                default: s += e; break;
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

ScreenAssets findScreenAssets(const std::string& contentDir, const std::string& screen, const AssetTable& assets) {
    namespace fs = std::filesystem;
    ScreenAssets out;
    std::set<std::string> templates, screens;
    // With an error code, a folder that cannot be opened yields no names instead of throwing.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(contentDir) / "templates", ec))
        if (e.path().extension() == ".json") templates.insert(e.path().stem().string());
    // Screens match with their extension, templates without: "menu.json" against "card".
    for (const auto& e : fs::directory_iterator(fs::path(contentDir) / "screens", ec))
        if (e.path().extension() == ".json") screens.insert(e.path().filename().string());

    std::set<std::string> seenFiles, seenTextures, seenClips, seenTexts;
    std::vector<std::string> todo{contentDir + "/screens/" + screen + ".json"};
    auto addTexture = [&](const Texture* t) {
        if (t && seenTextures.insert(t->file).second) out.textures.push_back(t);
    };
    while (!todo.empty() && seenFiles.size() < kMaxFiles) {
        const std::string file = todo.back();
        todo.pop_back();
        if (!seenFiles.insert(file).second) continue;
        std::string text;
        try {
            text = readFile(file);
        } catch (const std::exception&) {
            continue;
        }
        for (std::string& s : jsonStrings(text)) {
            if (s.empty()) continue;
            if (templates.count(s)) todo.push_back(contentDir + "/templates/" + s + ".json");
            if (screens.count(s)) todo.push_back(contentDir + "/screens/" + s);
            if (const Material* m = assets.material(s)) addTexture(m->texture);
            addTexture(assets.texture(s));
            if (const AudioClip* c = assets.clip(s); c && seenClips.insert(c->file).second) out.clips.push_back(c);
            // Moving s must come last, since the lookups above read it.
            if (s.size() <= kMaxTextBytes && out.texts.size() < kMaxTexts && seenTexts.insert(s).second)
                out.texts.push_back(std::move(s));
        }
    }
    out.texts.push_back("0123456789 $+-.,:;%/!?()x");
    return out;
}

}  // namespace eng
