/*
 * Carries byte strings between C++ and the page's local storage through three small JavaScript
 * functions, which the C++ functions at the end wrap. A byte is stored as the character with the
 * same code, 0 to 255, and cut back to a byte on reading. Exceptions the browser throws are caught
 * in the JavaScript and come back as 0.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace eng::web {

namespace {

// clang-format off
// Returns a malloc'd copy of the value (its length in *size), or 0 when absent.
EM_JS(char*, jsStorageRead, (const char* key, int* size), {
    var v;
    try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (v === null) return 0;
    var p = _malloc(v.length + 1);
    for (var i = 0; i < v.length; ++i) HEAPU8[p + i] = v.charCodeAt(i) & 255;
    HEAP32[size >> 2] = v.length;
    return p;
});
// Characters are built 8192 bytes at a time because apply passes one argument per byte and engines
// limit the argument count.
EM_JS(int, jsStorageWrite, (const char* key, const char* bytes, int size), {
    var s = "";
    for (var i = 0; i < size; i += 8192)
        s += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 8192)));
    try { window.localStorage.setItem(UTF8ToString(key), s); } catch (e) { return 0; }
    return 1;
});
EM_JS(int, jsStorageRemove, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) { return 0; }
    return 1;
});
// clang-format on

}  // namespace

std::optional<std::string> storageRead(const std::string& key) {
    int size = 0;
    // A stored empty value still allocates one byte, so it comes back as an empty string and not
    // as absent.
    char* p = jsStorageRead(key.c_str(), &size);
    if (!p) return std::nullopt;
    std::string out(p, static_cast<size_t>(size));
    std::free(p);
    return out;
}

bool storageWrite(const std::string& key, const std::string& bytes) {
    return jsStorageWrite(key.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

bool storageRemove(const std::string& key) { return jsStorageRemove(key.c_str()) != 0; }

}  // namespace eng::web
