#!/bin/sh
# The include graph between the layers, checked: includes run one way only, downward in this
# order (a file may include its own layer and any layer below it):
#
#   9 app/                       main(), the command line, the session on any backend
#   8 game/                      the game's components
#   7 engine/Engine.*            the engine: the frame, the screen loads, the services it holds
#   6 engine/InputScript.*       scripted input (sees the scene's context, not the engine)
#   5 engine/platform/           Platform.h, the one interface a backend implements; beside it
#                                one folder per backend (headless/ desktop/ web/ template/ ...)
#   4 engine/services/           outside services: their interfaces and the local stand-ins
#   3 engine/render/ engine/audio/   draw list and voices; render/gl and audio/openal draw and play them
#   2 engine/scene/              objects, components, routines, the scene's context
#   1 engine/prefs/              the durable store
#   0 engine/core/               maths, time, input folding, log, random, texts, errors
#
# Beside the order:
# - sideways: render and audio never include each other; a backend never includes another
#   backend; Platform.h includes no backend;
# - a backend folder (engine/platform/X/) and the GL and OpenAL code (engine/render/gl/,
#   engine/audio/openal/) are included only by a backend or by app/ (the engine reaches them
#   only through Platform.h);
# - only those folders include GLFW, GL, EGL, OpenAL or Emscripten headers;
# - game/ has no #if on a platform.
# tests/, bench/, fuzz/ and tools/ stand outside the layers and may include anything.
#
# Usage: tools/check-layers.sh [ROOT]   (ROOT: the source tree, by default this one)
# Prints one line per broken rule, FILE:LINE: what is wrong; exit status 1 when there is one.
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"
files=$(find app game engine -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | LC_ALL=C sort)
[ -n "$files" ] || { echo "check-layers: no sources under $root" >&2; exit 2; }

# shellcheck disable=SC2086
awk '
function rank(p) {
    if (p ~ /^app\//) return 9
    if (p ~ /^game\//) return 8
    if (p ~ /^engine\/Engine\./) return 7
    if (p ~ /^engine\/InputScript\./) return 6
    if (p ~ /^engine\/platform\//) return 5
    if (p ~ /^engine\/services\//) return 4
    if (p ~ /^engine\/(render|audio)\//) return 3
    if (p ~ /^engine\/scene\//) return 2
    if (p ~ /^engine\/prefs\//) return 1
    if (p ~ /^engine\/core\//) return 0
    return -1
}
# The unit within a layer: sideways includes between different units are refused.
function unit(p,   a) {
    if (rank(p) >= 6) return name(rank(p))
    if (p ~ /^engine\/platform\/[^\/]+\//) { split(p, a, "/"); return "platform/" a[3] }
    if (p ~ /^engine\/platform\//) return "platform"
    if (p ~ /^engine\/render\//) return "render"
    if (p ~ /^engine\/audio\//) return "audio"
    split(p, a, "/")
    return a[1] "/" a[2]
}
# The folders that talk to a device: a backend, the GL renderer, the OpenAL player.
function device(p) {
    return p ~ /^engine\/platform\/[^\/]+\// || p ~ /^engine\/render\/gl\// || p ~ /^engine\/audio\/openal\//
}
function backend(p) { return p ~ /^engine\/platform\/[^\/]+\// }
function name(r) {
    return r == 9 ? "app" : r == 8 ? "game" : r == 7 ? "engine" : r == 6 ? "input script" : \
           r == 5 ? "platform" : r == 4 ? "services" : r == 3 ? "render and audio" : \
           r == 2 ? "scene" : r == 1 ? "prefs" : "core"
}
function fail(msg) { printf "%s:%d: %s\n", FILENAME, FNR, msg; bad++ }
FNR == 1 { from = FILENAME; rf = rank(from) }
/^[ \t]*#[ \t]*include[ \t]*</ {
    sys = $0; sub(/^[^<]*</, "", sys); sub(/>.*/, "", sys)
    if (sys ~ /^(GLFW|GLES[0-9]*|EGL|GL|KHR|AL|emscripten)\// || sys ~ /^emscripten/)
        if (!device(from)) fail("<" sys "> belongs in a backend, engine/render/gl or engine/audio/openal")
    next
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    to = $0; sub(/^[^"]*"/, "", to); sub(/".*/, "", to)
    rt = rank(to)
    if (rt < 0) {
        if (to ~ /^(tests|bench|fuzz|tools)\//) fail("includes " to ", which stands outside the layers")
        next
    }
    if (rt > rf) { fail("includes " to ": upward, " name(rf) " may not include " name(rt)); next }
    if (device(to) && !(rf == 9 || backend(from) || unit(to) == unit(from) && device(from)))
        { fail("includes " to ": only a backend or app/ includes " unit(to) " code"); next }
    if (rt == rf && unit(to) != unit(from) && !(backend(from) && unit(to) == "platform"))
        { fail("includes " to ": sideways, " unit(from) " may not include " unit(to)); next }
    next
}
/^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)/ {
    if (from ~ /^game\// && $0 ~ /__EMSCRIPTEN__|__ANDROID__|_WIN32|__APPLE__|__linux__|TAVERNOLA_WINDOW/)
        fail("an #if on a platform in game code")
}
END { if (bad) { printf "check-layers: %d include(s) break the layers\n", bad; exit 1 } }
' $files
echo "check-layers: includes run one way ($(echo "$files" | wc -l) files)"
