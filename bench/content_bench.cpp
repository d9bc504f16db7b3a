// Reading content files of the worst shapes at the size limit: each is read or refused in a
// fraction of a second, in time that grows with the file, never with its nesting or key count.
// One benchmark a shape; the file is written once to a temp folder of its own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Error.h"
#include "engine/scene/ContentReader.h"

namespace {

namespace fs = std::filesystem;

// `open`, then `item` repeated (commas between) to just under the size limit, then `close`.
std::string filled(const std::string& open, const std::string& item, const std::string& close) {
    std::string s = open;
    while (s.size() + item.size() + close.size() + 1 < eng::kMaxContentFileBytes) s += (s.size() > open.size() ? "," : "") + item;
    return s + close;
}

std::string keys() {
    std::string s = "{";
    for (std::size_t i = 0; s.size() + 24 < eng::kMaxContentFileBytes; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return s + "}";
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

void read(benchmark::State& state, const std::string& text) {
    const fs::path dir = fs::temp_directory_path() / ("tav-content-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "shape.json").string();
    std::ofstream(file, std::ios::binary) << text;
    bool refused = false;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(eng::parseJsonFile(file));
        } catch (const eng::EngineError&) {
            refused = true;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(refused ? "refused" : "read");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK_CAPTURE(read, empty_objects_200000, [] {
    std::string s = "[";
    for (int i = 0; i < 200000; ++i) s += i ? ",{}" : "{}";
    return s + "]";
}())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, empty_objects_4MiB, filled("[", "{}", "]"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, empty_arrays_4MiB, filled("[", "[]", "]"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, keys_4MiB, keys())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, one_key_repeated_4MiB, filled("{", "\"k\":0", "}"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, numbers_4MiB, filled("[", "0.125e3", "]"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, long_text_4MiB, "[\"" + std::string(eng::kMaxContentFileBytes - 8, 'x') + "\"]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, nested_to_the_limit_4MiB, filled("[", nested(eng::kMaxJsonDepth - 1), "]"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, nested_too_deep_4MiB, std::string(eng::kMaxContentFileBytes, '['))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, named_objects_4MiB, filled("[", "{\"name\":\"o\",\"position\":[1,2,3]}", "]"))->Unit(benchmark::kMillisecond);
