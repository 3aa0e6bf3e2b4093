/*
 * Builds, once per process, two open-addressing maps over the row indexes of SYMBOLS, one keyed by
 * (mode, name) and one by (mode, code point), and answers symbol lookups from them. The SymbolMaps
 * constructor parses each row's group, keeps its name words, and enters each row unless an earlier
 * row already holds the same key; it then stores, for every one-byte ASCII name in both modes, the
 * answer the slower lookups would give. get_symbol reads that ASCII table first, then the name
 * map, and finally decodes a lone UTF-8 character and asks the code-point map.
 */
#include "morva-font/src/symbols.hpp"

#include <bit>

#include "morva-types/src/name_hash.hpp"

namespace morva_font::symbols {

namespace {

// Indexed by Group value.
constexpr std::array<std::string_view, 11> GROUP_NAMES{
    "bin",          "close",   "inner",    "open",    "punct",   "rel",
    "accent-token", "mathord", "op-token", "spacing", "textord",
};

// SLOTS is a power of two, so masking wraps a probe: with 4096 slots MASK is 0xFFF and SLOT_BITS
// is 12.
constexpr std::size_t MASK = SymbolMaps::SLOTS - 1;
constexpr int SLOT_BITS = std::countr_zero(SymbolMaps::SLOTS);
static_assert((SymbolMaps::SLOTS & MASK) == 0, "slot count must be a power of two");
// At most half full, linear probes stay short and an EMPTY slot always exists, which ends the
// probe for any key the map lacks.
static_assert(SymbolMaps::SLOTS >= 2 * SYMBOL_COUNT, "keep the tables at most half full");
// EMPTY is 0xFFFF, so no row index may reach it.
static_assert(SYMBOL_COUNT < 0xFFFF, "row indexes are stored in 16 bits");

std::size_t hash_codepoint(Mode mode, std::uint32_t codepoint) {
    // Mode is 0 or 1 (it indexes two-row arrays), so it fills the low bit and the same code point
    // gets distinct keys in math and text.
    const std::uint32_t key = codepoint * 2u + static_cast<std::uint32_t>(mode);
    // Fibonacci hashing: the top bits of the product are the well-mixed ones.
    return (key * 2654435761u) >> (32 - SLOT_BITS);
}

// The code point of a text that is exactly one UTF-8 encoded character, or none.
std::optional<std::uint32_t> single_codepoint(std::string_view text) {
    // An empty text has no lead byte and is not one character.
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // The lead byte fixes the sequence length and its payload bits, e.g. 0xC3 0xA9 gives 0x03,
    // then (0x03 << 6) | 0x29 = 0xE9.
    if (lead < 0x80) {
        length = 1;
        cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The text must be exactly one sequence: "ab" or a truncated sequence fails here.
    if (text.size() != length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms (0xC0 0x80 decodes to 0, below 0x80), values past 0x10FFFF and
    // surrogates.
    static constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < SMALLEST[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    return cp;
}

}  // namespace

// The position in GROUP_NAMES equals the Value, so the matching index converts straight to the
// enumerator.
std::optional<Group> Group::parse(std::string_view text) {
    for (std::size_t i = 0; i < GROUP_NAMES.size(); ++i) {
        if (GROUP_NAMES[i] == text) return Group(static_cast<Value>(i));
    }
    return std::nullopt;
}

std::string_view Group::name() const {
    return GROUP_NAMES[static_cast<std::size_t>(value_)];
}

SymbolMaps::SymbolMaps() {
    // Both maps must start EMPTY: every probe stops at the first EMPTY slot.
    by_name_.fill(EMPTY);
    by_codepoint_.fill(EMPTY);
    for (std::size_t row = 0; row < SYMBOLS.size(); ++row) {
        const SymbolDef& def = SYMBOLS[row];
        // A group text that matches no name becomes Mathord instead of failing the build.
        groups_[row] = Group::parse(def.group).value_or(Group::Mathord);
        // The words are stored before the insertion below hashes them and before later rows'
        // find_name compares against them.
        name_words_[row] = morva_types::name_hash::name_words(def.name);

        // The first row with a key wins; later rows with the same key are not entered.
        if (!find_name(def.mode, def.name)) {
            // Linear probing from the hashed slot to the first free one, the same walk find_name
            // repeats.
            std::size_t slot = name_slot(def.mode, name_words_[row], def.name.size());
            while (by_name_[slot] != EMPTY) slot = (slot + 1) & MASK;
            by_name_[slot] = static_cast<std::uint16_t>(row);
        }
        // Rows that draw nothing stay out of the code-point map.
        if (def.codepoint != NO_CODEPOINT && !find_codepoint(def.mode, def.codepoint)) {
            std::size_t slot = hash_codepoint(def.mode, def.codepoint) & MASK;
            while (by_codepoint_[slot] != EMPTY) slot = (slot + 1) & MASK;
            by_codepoint_[slot] = static_cast<std::uint16_t>(row);
        }
    }
    // What the lookups by name and then by code point answer for each one-byte name.
    for (const Mode mode : {Mode::Math, Mode::Text}) {
        for (std::size_t c = 0; c < 128; ++c) {
            const char name[1] = {static_cast<char>(c)};
            // The view into the local one-byte array is used only within the call.
            std::optional<std::size_t> row = find_name(mode, std::string_view(name, 1));
            // The same order as get_symbol's slow path: single_codepoint of an ASCII byte is that
            // byte, including 0.
            if (!row) row = find_codepoint(mode, static_cast<std::uint32_t>(c));
            by_ascii_[static_cast<std::size_t>(mode)][c] =
                row ? static_cast<std::uint16_t>(*row) : EMPTY;
            // Bytes with no row keep their default empty optional.
            if (row) ascii_symbols_[static_cast<std::size_t>(mode)][c] = symbol_at(*row);
        }
    }
}

std::optional<std::size_t> SymbolMaps::find_codepoint(Mode mode, std::uint32_t codepoint) const {
    // Different keys can share a slot, so each row met is checked for both mode and code point
    // before it counts as found.
    for (std::size_t slot = hash_codepoint(mode, codepoint) & MASK;; slot = (slot + 1) & MASK) {
        const std::uint16_t row = by_codepoint_[slot];
        if (row == EMPTY) return std::nullopt;
        if (SYMBOLS[row].mode == mode && SYMBOLS[row].codepoint == codepoint) return row;
    }
}

Symbol SymbolMaps::symbol_at(std::size_t index) const {
    const SymbolDef& def = SYMBOLS[index];
    // The group is taken from the parsed cache rather than parsed again from the row's text.
    return Symbol{def.name, def.codepoint, def.mode, def.font == SymbolFont::Ams, groups_[index]};
}

const SymbolMaps& symbol_maps() {
    // Function-local statics are initialised once, with concurrent first callers waiting.
    static const SymbolMaps maps;
    return maps;
}

std::optional<Symbol> get_symbol(std::string_view name, Mode mode) {
    const SymbolMaps& maps = symbol_maps();
    // Every byte below 0x80 is answered from the precomputed table, without hashing.
    if (name.size() == 1 && static_cast<unsigned char>(name[0]) < 0x80) {
        return maps.ascii_symbol(mode, static_cast<unsigned char>(name[0]));
    }
    if (const auto row = maps.find_name(mode, name)) return maps.symbol_at(*row);
    // Only reached when no row has this exact name, e.g. "𝐀" with no row of its own.
    if (const auto cp = single_codepoint(name)) return get_symbol_by_codepoint(*cp, mode);
    return std::nullopt;
}

std::optional<Symbol> get_symbol_by_codepoint(std::uint32_t codepoint, Mode mode) {
    const SymbolMaps& maps = symbol_maps();
    // No row enters NO_CODEPOINT into the map, so asking for it always finds nothing.
    if (const auto row = maps.find_codepoint(mode, codepoint)) return maps.symbol_at(*row);
    return std::nullopt;
}

}  // namespace morva_font::symbols
