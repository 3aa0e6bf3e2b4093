#include "morva-parser/src/name_meanings.hpp"

#include <unordered_map>
#include <vector>

#include "morva-font/src/symbols.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::name_meanings {

namespace {

struct Table {
    // The meanings side by side in one block, rather than each in a node of its own wherever
    // the heap put it: a control sequence's lookup reads its meaning next, and the meanings of
    // the names a formula uses share lines of memory.
    std::vector<Meaning> meanings;
    MeaningIndex index;

    [[gnu::cold]] Table() {
        std::unordered_map<std::string_view, std::size_t> places;
        const auto meaning_of = [&](std::string_view name) -> Meaning& {
            const auto [at, added] = places.try_emplace(name, meanings.size());
            if (added) meanings.emplace_back();
            return meanings[at->second];
        };
        // Every name views text that lives as long as the process: the keys of BUILTINS and of
        // FUNCTIONS, the names of SYMBOLS.
        for (const auto& [name, macro] : macro_expander::builtins()) {
            meaning_of(name).builtin_macro = &macro;
        }
        for (const auto& [name, spec] : functions::FUNCTIONS) meaning_of(name).function = &spec;
        const morva_font::symbols::SymbolMaps& maps = morva_font::symbols::symbol_maps();
        for (const morva_font::symbols::SymbolDef& def : morva_font::symbols::SYMBOLS) {
            // The row that a lookup by name finds: the first of its mode and name.
            const auto row = maps.find_name(def.mode, def.name);
            if (!row || &morva_font::symbols::SYMBOLS[*row] != &def) continue;
            meaning_of(def.name).symbol_rows[static_cast<std::size_t>(def.mode)] =
                static_cast<std::uint16_t>(*row);
        }
        // The block is complete: the index may point into it now.
        index.reserve(places.size());
        for (const auto& [name, place] : places) index.add(name, &meanings[place]);
    }
};

const Table& table() {
    static const Table built;
    return built;
}

}  // namespace

const MeaningIndex& index() {
    return table().index;
}

const Meaning* find(std::string_view name) {
    return table().index.find(name);
}

}  // namespace morva_parser::name_meanings
