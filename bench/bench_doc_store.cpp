// The cost of the full rewrite of docs.json that every keystroke makes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "src/base/bench_state.hpp"
#include "src/docs/doc_store.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/samples.hpp"

namespace {

using quillora_desk::docs::DocStore;

std::vector<quillora_desk::docs::Doc> documents(bool large) {
    auto docs = quillora_desk::docs::sample_docs(std::string(quillora_desk::docs::WELCOME_TEXT));
    if (large) docs.front().content = quillora_desk::bench_document();
    return docs;
}

void BM_SerializeDocs(benchmark::State& state) {
    const auto docs = documents(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(quillora_desk::docs::serialize_docs(docs));
}
BENCHMARK(BM_SerializeDocs)->Arg(0)->Arg(1);

// Serialise, write a temporary file, flush it to disk and rename it over docs.json.
void BM_SaveDocs(benchmark::State& state) {
    char pattern[] = "/tmp/quillora-bench-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    DocStore store(dir / ".quillora-desk" / "docs.json");
    const auto docs = documents(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(store.save(docs));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveDocs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ParseDocs(benchmark::State& state) {
    const std::string text = quillora_desk::docs::serialize_docs(documents(state.range(0) != 0));
    for (auto _ : state) benchmark::DoNotOptimize(quillora_desk::docs::parse_docs(text));
}
BENCHMARK(BM_ParseDocs)->Arg(0)->Arg(1);

}  // namespace
