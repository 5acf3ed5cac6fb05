/*
 * Times the JSON reader and writer on documents generated in memory, so no file access enters the
 * figures. The parse benchmarks build their text once before the timed loop and report bytes a
 * second from its length. The large write benchmark rebuilds the document in each iteration, so
 * its time includes making the key and text strings.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/json/json_writer.h"
#include "core/json/mini_json.h"

namespace tarvik {
namespace {

// A canonical-map-like document: 20,000 cells, each a small array, plus a table of 5,000 keys.
std::string LargeDocument() {
    JsonWriter w;
    w.BeginObject().Prop("version", 3).Name("cells").BeginArray();
    for (int i = 0; i < 20000; ++i) {
        // The first two numbers form a distinct pair for each i, from -48 to 48 and from -100 to
        // 106, so the parser meets negative numbers of varying length.
        w.BeginArray().Value(i % 97 - 48).Value(i / 97 - 100).Value(i % 13).Value("rock").Value(80).EndArray();
    }
    w.EndArray().Name("texts").BeginObject();
    for (int i = 0; i < 5000; ++i) {
        // The escapes are one two-byte UTF-8 character, so the strings are not pure ASCII.
        w.Prop("ui.key." + std::to_string(i), "Some localised text \xC3\xA9 " + std::to_string(i));
    }
    w.EndObject().Prop("scale", 1.25).EndObject();
    return w.ToString();
}

void JsonParseLargeDocument(benchmark::State& state) {
    const std::string text = LargeDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(MiniJson::Parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(JsonParseLargeDocument)->Unit(benchmark::kMillisecond);

// A localisation table of 2,000 keys, read and then looked up key by key as the game's texts are.
void JsonParseLocalisationTable(benchmark::State& state) {
    constexpr int Keys = 2000;
    JsonWriter w;
    w.BeginObject();
    for (int i = 0; i < Keys; ++i) {
        // The number at the end keeps keys unique while 40 prefixes repeat: 1 and 41 give
        // "ui.screen.1.label_1" and "ui.screen.1.label_41".
        w.Prop("ui.screen." + std::to_string(i % 40) + ".label_" + std::to_string(i),
               "Localised text " + std::to_string(i));
    }
    w.EndObject();
    const std::string text = w.ToString();
    for (auto _ : state) {
        const JsonValue table = MiniJson::Parse(text);
        for (const auto& [key, value] : *table.AsObject()) {
            // The lookups are timed along with the parse, so the byte rate covers both.
            benchmark::DoNotOptimize(table.Find(key));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(JsonParseLocalisationTable)->Unit(benchmark::kMicrosecond);

void JsonWriteLargeDocument(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LargeDocument());
    }
}
BENCHMARK(JsonWriteLargeDocument)->Unit(benchmark::kMillisecond);

void JsonWriteDoubles(benchmark::State& state) {
    double value = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonWriter::FormatDouble(value));
        // A new value each time, 0.1 then about 0.4333, so that formatting is not measured on a
        // single number.
        value += 1.0 / 3.0;
    }
}
BENCHMARK(JsonWriteDoubles);

}  // namespace
}  // namespace tarvik
