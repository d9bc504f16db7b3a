// Reading content files, within limits: a whole regular file of a bounded size, and its JSON as
// a tree, read in one pass without recursion (the reader keeps its own stack), refused as soon as
// it nests too deep or holds too many values. What the tree means is the loader's business
// (ContentLoader.h).
//
// Limits, so that no file can crash the game, hang it or eat its memory: only regular files are
// read (a FIFO, a device or a folder, by name or behind a link, is refused without blocking),
// each file up to kMaxContentFileBytes, JSON nested at most kMaxJsonDepth levels and holding at
// most kMaxJsonValues values. Any 4 MiB file is read or refused in a fraction of a second
// (content_bench measures the worst shapes).
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::ordered_json;

// Largest scene, template, assets, settings or input-script file.
inline constexpr std::size_t kMaxContentFileBytes = 4u << 20;
// Deepest nesting of arrays and objects in a content file.
inline constexpr std::size_t kMaxJsonDepth = 256;
// Most values (texts, numbers, arrays, objects ...) in a content file: the largest file of the
// game holds about 1,300; each value costs memory many times its few bytes of text.
inline constexpr std::size_t kMaxJsonValues = 1u << 18;

// Reads a whole regular file of at most `maxBytes`; throws EngineError naming it when it cannot.
std::string readFile(const std::string& path, std::size_t maxBytes = kMaxContentFileBytes);
// Reads a content file as JSON; throws EngineError naming the file, and the line and column of a
// syntax error, in one line.
Json parseJsonFile(const std::string& path);
// The same for text already read; `name` is the file named in errors.
Json parseJsonText(const std::string& text, const std::string& name);

}  // namespace eng
