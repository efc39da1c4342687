// Parse and dump of a progress document with 840 level records: json98 beside nlohmann-json and
// RapidJSON (when installed) on the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "data/json98.h"

#ifdef TOV_HAVE_NLOHMANN
#include <nlohmann/json.hpp>
#endif
#ifdef TOV_HAVE_RAPIDJSON
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#endif

namespace {

// The document as the progress saver writes it, every level played.
const std::string& ProgressText() {
    // A static local is built once, on the first call. The benchmarks here make that call before
    // their timing loop, so building the document is not measured, and they all work on the same
    // text.
    static const std::string s_text = [] {
        using json98::Json;
        Json doc;
        doc["version"] = Json(1);
        Json state;
        // One past the last of the 840 records, as when every level has been played.
        state["unlock"] = Json(841);
        state["play"] = Json(840);
        doc["level_state"] = state;
        doc["rate"] = Json(true);
        doc["item"] = Json(Json::array{Json(4), Json(2), Json(0)});
        doc["ready"] = Json(Json::array{Json(1), Json(4), Json(3)});
        Json fail;
        fail["level"] = Json(233);
        fail["count"] = Json(7);
        doc["fail"] = fail;
        Json gold;
        gold["enc"] = Json(918273);
        gold["ori"] = Json(123456);
        doc["gold"] = gold;
        Json daily;
        daily["enc64"] = Json("5a1f0c3e77d2");
        daily["ori64"] = Json("1767225600");
        doc["daily"] = daily;
        doc["used_daily_by_ad"] = Json(false);
        Json like;
        like["enc64"] = Json("03be11");
        like["ori64"] = Json("42");
        doc["like"] = like;
        Json::array levels;
        for (int id = 1; id <= 840; ++id) {
            Json rec;
            rec["id"] = Json(id);
            // Scores are spread by a fixed formula rather than at random, so the text is the same
            // in each run. Level 1 gets 1000 + 7919 = 8919, and level 840 gets 1000 + 6651960 %
            // 90000 = 82960.
            rec["score"] = Json(1000 + (id * 7919) % 90000);
            rec["star"] = Json(1 + id % 3);
            rec["play"] = Json(1 + id % 11);
            rec["clear"] = Json(1 + id % 5);
            levels.push_back(rec);
        }
        doc["level"] = Json(std::move(levels));
        return doc.dump();
    }();
    return s_text;
}

void BM_Json98Parse(benchmark::State& state) {
    const std::string& text = ProgressText();
    for (auto _ : state) {
        // The document is local to the loop, so the time covers freeing it as well as building it.
        json98::Json doc = json98::Json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    // Total bytes over all iterations, from which the library reports bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Json98Parse);

void BM_Json98Dump(benchmark::State& state) {
    // Parsed once, outside the loop, so that only the dump is timed.
    const json98::Json doc = json98::Json::parse(ProgressText());
    for (auto _ : state) {
        // A new string each time, so its allocation is part of the cost.
        std::string out = doc.dump();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ProgressText().size()));
}
BENCHMARK(BM_Json98Dump);

#ifdef TOV_HAVE_NLOHMANN
void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = ProgressText();
    for (auto _ : state) {
        // As in the json98 loop, the document is created and destroyed inside the timing, which
        // keeps the figures comparable.
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse);

void BM_NlohmannDump(benchmark::State& state) {
    const nlohmann::json doc = nlohmann::json::parse(ProgressText());
    for (auto _ : state) {
        std::string out = doc.dump();
        benchmark::DoNotOptimize(out);
    }
    // The rate is based on the length of the shared source text, not of this library's own output,
    // so the dump benchmarks all divide by the same size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ProgressText().size()));
}
BENCHMARK(BM_NlohmannDump);
#endif

#ifdef TOV_HAVE_RAPIDJSON
void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& text = ProgressText();
    for (auto _ : state) {
        rapidjson::Document doc;
        // This is the copying parse, not the in-situ one, so the shared text stays intact for the
        // next iteration.
        doc.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonParse);

void BM_RapidJsonDump(benchmark::State& state) {
    rapidjson::Document doc;
    doc.Parse(ProgressText().c_str(), ProgressText().size());
    for (auto _ : state) {
        // The buffer and writer are made anew for each pass; a kept buffer would go on growing
        // with one document after another.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ProgressText().size()));
}
BENCHMARK(BM_RapidJsonDump);
#endif

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace. It runs what was registered
// above, which includes the other two libraries only when their macros are defined.
BENCHMARK_MAIN();
