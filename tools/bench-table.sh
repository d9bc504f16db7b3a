#!/bin/sh
# The benchmark table: every speed, memory and size figure of the game in one run, each beside
# the figure it had before the drawing and download work (bench/today.txt, measured the same
# way at commit bc88f8c) and, where there is one, beside its limit measured in the same run:
#   - the engine micro-benchmarks and a headless busy shift (Google Benchmark);
#   - the play bot's whole career, when the bot is built;
#   - the busy shift in the window (tools/with-xvfb.sh: Xvfb with Mesa's software renderer)
#     against a bare GLES 3 window that clears and swaps, and one that also draws a full-screen
#     textured quad: frame time, spikes, peak memory and start to the first frame, three batches;
#   - the web build (node web/measure.js in headless Chromium): code and download sizes,
#     navigation to the first interactive frame, the page's frame rate against a bare WebGL 2 page.
#   ./tools/bench-table.sh [--save FILE]      (BENCH_FRAMES=N: busy frames per batch, 1000)
# Needs the release build (cmake --preset release && cmake --build --preset release) and, for the
# web rows, build/web and build/web-test (cmake --build --preset web / web-test); a part that is
# not built shows as "not built". --save also writes the raw figures (NAME VALUE lines).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
save=""
while [ $# -gt 0 ]; do
  case "$1" in
    --save) save="$2"; shift 2 ;;
    *) echo "usage: tools/bench-table.sh [--save FILE]" >&2; exit 2 ;;
  esac
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
now="$tmp/now.txt"
: >"$now"
note() { echo "bench-table: $*" >&2; }

# The engine micro-benchmarks and the headless shift: nanoseconds per iteration.
for b in engine_bench shift_bench; do
  if [ -x "$build/$b" ]; then
    note "running $b"
    "$build/$b" --benchmark_color=false --benchmark_min_time=0.2 2>/dev/null |
      awk '/^BM_/ { t = $2; u = $3; f = (u == "ms") ? 1e6 : (u == "us") ? 1e3 : (u == "s") ? 1e9 : 1;
                    printf "bench:%s %.1f\n", $1, t * f }' >>"$now"
  fi
done

# The play bot's whole career at its default reaction delay, once.
if [ -x "$build/play_bot" ]; then
  note "running play_bot"
  start=$(date +%s.%N)
  if "$build/play_bot" >"$tmp/bot.log" 2>&1; then
    echo "bot_career_s $(echo "$(date +%s.%N) $start" | awk '{ printf "%.1f", $1 - $2 }')" >>"$now"
  fi
fi

# The window against the bare windows: three batches, one process per figure.
if [ -x "$build/window_bench" ] && command -v Xvfb >/dev/null 2>&1; then
  note "running window_bench (three batches of shift, bare, quad)"
  "$root/tools/with-xvfb.sh" sh -c '
    for batch in 1 2 3; do
      for mode in shift bare quad; do
        "$1/window_bench" $mode "$2" | sed "s/^/$mode.$batch./"
      done
    done' sh "$build" "${BENCH_FRAMES:-1000}" >"$tmp/window.txt"
  awk '
    { split($1, k, "."); v[k[1], k[2], k[3]] = $2 }
    function med3(a, b, c) { return a + b + c - (a < b ? (a < c ? a : c) : (b < c ? b : c)) - (a > b ? (a > c ? a : c) : (b > c ? b : c)) }
    END {
      for (i = 1; i <= 3; ++i) {
        fr[i] = v["shift", i, "median_ms"] / v["bare", i, "median_ms"]
        p[i] = v["shift", i, "p99_ms"] / v["shift", i, "median_ms"]
        sp[i] = v["shift", i, "max_after_first_ms"] / v["shift", i, "median_ms"]
        rss[i] = v["shift", i, "peak_rss_kb"] / v["quad", i, "peak_rss_kb"]
        st[i] = v["shift", i, "first_frame_ms"] / v["bare", i, "first_frame_ms"]
        over += v["shift", i, "over_twice_median"]
      }
      printf "frame_ratio %.3f\n", med3(fr[1], fr[2], fr[3])
      printf "frame_ms %.3f\n", med3(v["shift", 1, "median_ms"], v["shift", 2, "median_ms"], v["shift", 3, "median_ms"])
      printf "bare_frame_ms %.3f\n", med3(v["bare", 1, "median_ms"], v["bare", 2, "median_ms"], v["bare", 3, "median_ms"])
      printf "p99_ratio %.3f\n", med3(p[1], p[2], p[3])
      printf "spike_ratio %.3f\n", (sp[1] > sp[2] ? (sp[1] > sp[3] ? sp[1] : sp[3]) : (sp[2] > sp[3] ? sp[2] : sp[3]))
      printf "frames_over_twice_median %d\n", over
      printf "rss_ratio %.3f\n", med3(rss[1], rss[2], rss[3])
      printf "rss_mb %.1f\n", med3(v["shift", 1, "peak_rss_kb"], v["shift", 2, "peak_rss_kb"], v["shift", 3, "peak_rss_kb"]) / 1024
      printf "quad_rss_mb %.1f\n", med3(v["quad", 1, "peak_rss_kb"], v["quad", 2, "peak_rss_kb"], v["quad", 3, "peak_rss_kb"]) / 1024
      printf "start_ratio %.3f\n", med3(st[1], st[2], st[3])
      printf "start_ms %.1f\n", med3(v["shift", 1, "first_frame_ms"], v["shift", 2, "first_frame_ms"], v["shift", 3, "first_frame_ms"])
      printf "bare_start_ms %.1f\n", med3(v["bare", 1, "first_frame_ms"], v["bare", 2, "first_frame_ms"], v["bare", 3, "first_frame_ms"])
    }' "$tmp/window.txt" >>"$now"
fi

# The web build.
if [ -f "$root/build/web/tavernola.wasm" ] && [ -f "$root/build/web-test/tavernola.wasm" ] && command -v node >/dev/null 2>&1; then
  note "running web/measure.js"
  if NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" node "$root/web/measure.js" --figures "$root/build/web" >"$tmp/web.txt"; then
    cat "$tmp/web.txt" >>"$now"
    awk '$1 == "web_fps" { f = $2 } $1 == "web_bare_fps" { b = $2 } END { if (b > 0) printf "web_fps_ratio %.3f\n", f / b }' \
      "$tmp/web.txt" >>"$now"
  fi
fi

[ -n "$save" ] && cp "$now" "$save"

# The table: what, today, now, aim, and whether the aim is met.
awk -v today="$root/bench/today.txt" '
  BEGIN { while ((getline line < today) > 0) { if (line ~ /^#/ || line == "") continue; split(line, a, " "); old[a[1]] = a[2] } }
  { cur[$1] = $2; order[++n] = $1 }
  function show(x, f) { return x == "" ? "-" : sprintf(f, x) }
  function row(what, key, f, aim, lim, upper) {
    c = cur[key]; o = old[key]
    met = c == "" ? "not built" : lim == "" ? "" : (upper ? (c + 0 <= lim + 0 ? "yes" : "no") : (c + 0 >= lim + 0 ? "yes" : "no"))
    printf "| %-62s | %12s | %12s | %-10s | %-9s |\n", what, show(o, f), show(c, f), aim, met
  }
  END {
    printf "| %-62s | %12s | %12s | %-10s | %-9s |\n", "what", "today", "now", "aim", "met"
    printf "|%s|%s|%s|%s|%s|\n", "----------------------------------------------------------------", "--------------", "--------------", "------------", "-----------"
    row("busy shift frame median / bare clear-and-swap window", "frame_ratio", "%.2f", "<= 1.20", 1.20, 1)
    row("  busy shift frame median, ms", "frame_ms", "%.2f", "", "", 1)
    row("  bare clear-and-swap frame median, ms", "bare_frame_ms", "%.2f", "", "", 1)
    row("busy shift frame p99 / its median", "p99_ratio", "%.2f", "<= 1.25", 1.25, 1)
    row("longest frame after the first / median", "spike_ratio", "%.2f", "<= 2.00", 2.0, 1)
    row("  frames over 2 x median (3 batches)", "frames_over_twice_median", "%d", "0", 0, 1)
    row("peak RSS / bare window with one textured quad", "rss_ratio", "%.2f", "<= 1.05", 1.05, 1)
    row("  peak RSS of the shift, MB", "rss_mb", "%.1f", "", "", 1)
    row("  peak RSS of the bare window with a quad, MB", "quad_rss_mb", "%.1f", "", "", 1)
    row("start to first shift frame / bare window first frame", "start_ratio", "%.2f", "<= 1.30", 1.30, 1)
    row("  start to first shift frame, ms", "start_ms", "%.1f", "", "", 1)
    row("  bare window start to first frame, ms", "bare_start_ms", "%.1f", "", "", 1)
    row("web code (wasm + js), KB gzipped", "web_code_gz_kb", "%.1f", "<= 220", 220, 1)
    row("web first download, KB gzipped", "web_download_gz_kb", "%.1f", "<= 650", 650, 1)
    row("navigation to first interactive frame, ms (slowest of 3)", "web_first_frame_ms", "%.0f", "<= 700", 700, 1)
    row("page frame rate / bare WebGL 2 page", "web_fps_ratio", "%.2f", ">= 0.90", 0.90, 0)
    row("  page frame rate in a shift, fps", "web_fps", "%.1f", "", "", 1)
    row("  bare WebGL 2 page, fps", "web_bare_fps", "%.1f", "", "", 1)
    row("headless busy shift frame, ns", "bench:BM_FreeplayShiftAllSeatsTaken", "%.0f", "no slower", old["bench:BM_FreeplayShiftAllSeatsTaken"] * 1.1, 1)
    row("play bot, whole career, s", "bot_career_s", "%.1f", "", "", 1)
    for (k in old) if (k ~ /^bench:/ && !(k in cur)) cur[k] = ""
    for (i = 1; i <= n; ++i) if (order[i] ~ /^bench:BM_/ && order[i] != "bench:BM_FreeplayShiftAllSeatsTaken")
      row("  " substr(order[i], 7) ", ns", order[i], "%.0f", "", "", 1)
  }' "$now"
