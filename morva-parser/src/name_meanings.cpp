#include "morva-parser/src/name_meanings.hpp"

#include <unordered_map>

#include "morva-font/src/symbols.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::name_meanings {

namespace {

struct Table {
    // The meanings by name; a node map, so that the index can point at them.
    std::unordered_map<std::string_view, Meaning> meanings;
    MeaningIndex index;

    [[gnu::cold]] Table() {
        // Every name views text that lives as long as the process: the keys of BUILTINS and of
        // FUNCTIONS, the names of SYMBOLS.
        for (const auto& [name, macro] : macro_expander::builtins()) {
            meanings[name].builtin_macro = &macro;
        }
        for (const auto& [name, spec] : functions::FUNCTIONS) meanings[name].function = &spec;
        const morva_font::symbols::SymbolMaps& maps = morva_font::symbols::symbol_maps();
        for (const morva_font::symbols::SymbolDef& def : morva_font::symbols::SYMBOLS) {
            // The row that a lookup by name finds: the first of its mode and name.
            const auto row = maps.find_name(def.mode, def.name);
            if (!row || &morva_font::symbols::SYMBOLS[*row] != &def) continue;
            meanings[def.name].symbol_rows[static_cast<std::size_t>(def.mode)] =
                static_cast<std::uint16_t>(*row);
        }
        index.reserve(meanings.size());
        for (const auto& [name, meaning] : meanings) index.add(name, &meaning);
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
