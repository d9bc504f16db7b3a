// Reading the content's asset tables for the asset tests: which textures and clips the game
// names, and where their sources live.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace asset_tests {

using Json = nlohmann::json;
namespace fs = std::filesystem;

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline Json readJson(const fs::path& file) { return Json::parse(slurp(file)); }

// A texture or clip as the content names it.
struct Entry {
    std::string table;     // the assets*.json file that names it
    std::string file;      // "art/NAME.png" or "sfx/NAME.wav"
    double duration = 0;   // clips only
    std::string stem() const { return fs::path(file).stem().string(); }
};

// Every texture (kind "textures") or clip (kind "clips") named by content/assets*.json.
inline std::map<std::string, Entry> contentEntries(const fs::path& contentDir, const std::string& kind) {
    std::map<std::string, Entry> out;
    for (const auto& f : fs::directory_iterator(contentDir)) {
        const std::string name = f.path().filename().string();
        if (name.rfind("assets", 0) != 0 || f.path().extension() != ".json") continue;
        const Json table = readJson(f.path());
        if (!table.contains(kind)) continue;
        for (const auto& [key, value] : table[kind].items()) {
            Entry e;
            e.table = name;
            if (value.is_string()) {
                e.file = value.get<std::string>();
            } else {
                e.file = value.at("file").get<std::string>();
                e.duration = value.at("duration").get<double>();
            }
            out[key] = e;
        }
    }
    return out;
}

// A 16-bit PCM WAV file, samples scaled to -1..1.
struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<double> samples;
};

inline Wav readWav(const fs::path& file) {
    const std::string b = slurp(file);
    auto u32 = [&](size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                                       uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24; };
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    Wav w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return w;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = u32(at + 4);
        if (id == "fmt ") {
            w.channels = u16(at + 10);
            w.rate = static_cast<int>(u32(at + 12));
            w.bits = u16(at + 22);
        } else if (id == "data") {
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < b.size(); i += 2)
                w.samples.push_back(static_cast<int16_t>(u16(i)) / 32767.0);
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

}  // namespace asset_tests
