// The saves of docs.json: what the save thread does for each (serialising the changed documents,
// writing, flushing and renaming the file) and the small part left to the UI thread (handing the
// documents over and taking the outcome back), which must not grow with the store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "src/base/bench_state.hpp"
#include "src/docs/doc_store.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
#include "src/docs/samples.hpp"

namespace {

using quillora_desk::docs::Doc;
using quillora_desk::docs::DocStore;

// 0: the six samples; 1: the first one the benchmark document of about a mebibyte; 2: also 2,000
// notes of 10 KiB each beside them, some 20 MiB in all.
std::vector<Doc> documents(std::int64_t store) {
    auto docs = quillora_desk::docs::sample_docs(std::string(quillora_desk::docs::WELCOME_TEXT));
    if (store >= 1) docs.front().content = quillora_desk::bench_document();
    if (store >= 2) {
        for (int i = 0; i < 2000; ++i) {
            docs.push_back({"note-" + std::to_string(i), "Note", std::string(10 << 10, 'n'), 1, 1});
        }
    }
    return docs;
}

// A store in a fresh temporary folder under `parent`, removed at the end.
struct TemporaryStore {
    explicit TemporaryStore(const std::filesystem::path& parent = "/tmp")
        : dir(make_dir(parent)), store(dir / ".quillora-desk" / "docs.json") {}
    ~TemporaryStore() { std::filesystem::remove_all(dir); }
    static std::filesystem::path make_dir(const std::filesystem::path& parent) {
        std::string pattern = (parent / "quillora-bench-XXXXXX").string();
        return ::mkdtemp(pattern.data());
    }
    std::filesystem::path dir;
    DocStore store;
};

// One keystroke in the first document.
void type_one_letter(std::vector<Doc>& docs) {
    docs.front().content.replace(docs.front().content->size() / 2, 0, "a");
    docs.front().updated_at += 1;
}

void BM_SerializeDocs(benchmark::State& state) {
    const auto docs = documents(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(quillora_desk::docs::serialize_docs(docs));
}
BENCHMARK(BM_SerializeDocs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole save after a keystroke: what the save thread does.
void BM_SaveDocs(benchmark::State& state) {
    TemporaryStore temporary;
    auto docs = documents(state.range(0));
    for (auto _ : state) {
        type_one_letter(docs);
        benchmark::DoNotOptimize(temporary.store.save(docs));
    }
}
BENCHMARK(BM_SaveDocs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The UI thread's part of a save after a keystroke: preparing it and finishing it; the keystroke
// and the write between them are not timed, and goes to memory where there is a memory file system.
void BM_HandOverSave(benchmark::State& state) {
    TemporaryStore temporary(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    auto docs = documents(state.range(0));
    temporary.store.save(docs);
    for (auto _ : state) {
        state.PauseTiming();
        type_one_letter(docs);
        state.ResumeTiming();
        quillora_desk::docs::PreparedSave save = temporary.store.prepare_save(docs);
        state.PauseTiming();
        save.write();
        state.ResumeTiming();
        benchmark::DoNotOptimize(temporary.store.finish_save(std::move(save)));
    }
}
BENCHMARK(BM_HandOverSave)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A store of `megabytes` of notes of about 10 KiB each, with the quotation marks, line feeds and
// letters beyond ASCII that notes hold, so that serialising them costs what it does in use.
std::vector<Doc> notes_store(std::int64_t megabytes) {
    std::string note;
    while (note.size() < (10 << 10)) {
        note += "## Section \"" + std::to_string(note.size()) +
                "\"\n\nSome prose with a caf\xC3\xA9 "
                "and a formula $x^2$, then a list:\n- one\n- two\n\n";
    }
    const std::size_t count = static_cast<std::size_t>(megabytes) * (1 << 20) / note.size();
    std::vector<Doc> docs;
    docs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        docs.push_back({"doc-" + std::to_string(i), "Section " + std::to_string(i),
                        note + std::to_string(i), 1795000000000 + i, 1795000000000 + i});
    }
    return docs;
}

// From a keystroke to the rename of the file it is saved in, in a store of 36 or 200 MB on disk
// that the process has just loaded: the first save after a start. Mode 0 is the save as it is;
// mode 1 serialises every document again, as the first save did while loading kept no text of
// the file; mode 2 is the keystroke after that first save.
void BM_KeystrokeToRename(benchmark::State& state) {
    const std::filesystem::path dir = TemporaryStore::make_dir("/tmp");
    const std::filesystem::path path = dir / ".quillora-desk" / "docs.json";
    DocStore(path).save(notes_store(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DocStore store(path);
        std::vector<Doc> docs = store.load(std::nullopt);
        if (state.range(1) == 1) {
            for (Doc& doc : docs) doc.content = std::string(doc.content.str());
        }
        if (state.range(1) == 2) {
            type_one_letter(docs);
            store.save(docs);
        }
        state.ResumeTiming();
        type_one_letter(docs);
        quillora_desk::docs::PreparedSave save = store.prepare_save(docs);
        save.write();
        if (!store.finish_save(std::move(save))) state.SkipWithError("not written");
        state.PauseTiming();
        bytes = store.last_write_size();
        docs.clear();
        state.ResumeTiming();
    }
    state.counters["store_mb"] = static_cast<double>(bytes) / (1 << 20);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeystrokeToRename)
    ->ArgsProduct({{36, 200}, {0, 1, 2}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ParseDocs(benchmark::State& state) {
    const std::string text = quillora_desk::docs::serialize_docs(documents(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(quillora_desk::docs::parse_docs(text));
}
BENCHMARK(BM_ParseDocs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
