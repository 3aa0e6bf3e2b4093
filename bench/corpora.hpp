#pragma once

// The formula corpora of the engine's benchmarks, by name: the corpus of every command family
// (whose formulas keep their plain "family/name" labels), and the everyday and long corpora
// shaped like the formulas of real notes (labelled "everyday/family/name" and so on).

#include <span>
#include <string>

#include "bench/engine_corpus.hpp"
#include "bench/everyday_corpus.hpp"
#include "bench/long_corpus.hpp"

namespace quillora_bench {

struct Corpus {
    const char* name;
    std::span<const Formula> formulas;
};

inline constexpr Corpus kFamilyCorpus{"families", kEngineCorpus};
inline constexpr Corpus kEverydayNotes{"everyday", kEverydayCorpus};
inline constexpr Corpus kLongNotes{"long", kLongCorpus};
inline constexpr Corpus kCorpora[] = {kFamilyCorpus, kEverydayNotes, kLongNotes};

// The label of a formula in the benchmarks' output.
inline std::string label_of(const Corpus& corpus, const Formula& f) {
    std::string label =
        corpus.formulas.data() == kEngineCorpus ? "" : std::string(corpus.name) + "/";
    return label + f.family + "/" + f.name;
}

}  // namespace quillora_bench
