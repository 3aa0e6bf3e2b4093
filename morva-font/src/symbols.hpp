#pragma once

// The TeX symbol table: for a symbol command ("\alpha") or a single character ("+", "𝐀") in
// math or text mode, its atom group, whether it is drawn from the AMS font, and the code point
// it draws. The table itself is fixed data (symbols_data.cpp); the two lookup maps over it are
// built once per process on the first lookup and are read-only afterwards, so lookups from any
// thread take no lock and allocate nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "morva-types/src/mode.hpp"
#include "morva-types/src/name_hash.hpp"

namespace morva_font::symbols {

using morva_types::Mode;

// Code point of the rows that draw nothing ("\nobreak", "\allowbreak").
inline constexpr std::uint32_t NO_CODEPOINT = 0xFFFFFFFFu;

enum class SymbolFont : std::uint8_t {
    Main = 0,
    Ams = 1,
};

// Atom group of a symbol. The enumerators are reachable as Group::Rel and convert implicitly.
class Group {
  public:
    enum class Value : std::uint8_t {
        Bin = 0,
        Close = 1,
        Inner = 2,
        Open = 3,
        Punct = 4,
        Rel = 5,
        AccentToken = 6,
        Mathord = 7,
        OpToken = 8,
        Spacing = 9,
        Textord = 10,
    };
    using enum Value;

    constexpr Group() = default;
    constexpr Group(Value v) : value_(v) {}  // NOLINT: implicit by design

    // Exact, case-sensitive match against "bin", "close", ..., "textord".
    static std::optional<Group> parse(std::string_view text);

    // The group's text as the table writes it ("accent-token").
    std::string_view name() const;

    constexpr Value value() const { return value_; }

    friend constexpr bool operator==(Group, Group) = default;

  private:
    Value value_ = Value::Mathord;
};

// One row of the table.
struct SymbolDef {
    std::string_view name;   // "\alpha", "+", "𝐀" (UTF-8)
    std::string_view group;  // one of the Group names
    Mode mode;
    SymbolFont font;
    std::uint32_t codepoint;  // NO_CODEPOINT when the row draws nothing
};

inline constexpr std::size_t SYMBOL_COUNT = 1882;

// The rows in table order; the first row with a given key wins in the lookups.
extern const std::array<SymbolDef, SYMBOL_COUNT> SYMBOLS;

// Result of a lookup. `name` points into SYMBOLS and lives as long as the program.
struct Symbol {
    std::string_view name;
    std::uint32_t codepoint;
    Mode mode;
    bool ams;
    Group group;

    friend bool operator==(const Symbol&, const Symbol&) = default;
};

// The two lookup maps over the row indexes of SYMBOLS: (mode, name) and (mode, code point).
// Both are open-addressing tables sized for the whole table when they are built.
class SymbolMaps {
  public:
    SymbolMaps();

    // Inline: a layout looks up every named symbol it sets.
    std::optional<std::size_t> find_name(Mode mode, std::string_view name) const {
        const morva_types::name_hash::NameWords words = morva_types::name_hash::name_words(name);
        for (std::size_t slot = name_slot(mode, words, name.size());; slot = (slot + 1) % SLOTS) {
            const std::uint16_t row = by_name_[slot];
            if (row == EMPTY) return std::nullopt;
            const SymbolDef& def = SYMBOLS[row];
            if (def.mode != mode || def.name.size() != name.size()) continue;
            const morva_types::name_hash::NameWords& key = name_words_[row];
            if (key.head != words.head || key.tail != words.tail) continue;
            if (name.size() <= WHOLE_IN_WORDS || def.name == name) return row;
        }
    }
    std::optional<std::size_t> find_codepoint(Mode mode, std::uint32_t codepoint) const;

    // The row that get_symbol finds for a one-byte ASCII name, answered from a table: most
    // characters of a formula are such names.
    std::optional<std::size_t> find_ascii(Mode mode, unsigned char c) const {
        const std::uint16_t row = by_ascii_[static_cast<std::size_t>(mode)][c & 0x7F];
        if (row == EMPTY) return std::nullopt;
        return row;
    }

    // What get_symbol answers for a one-byte ASCII name, made once with the table: each glyph
    // a layout sets asks for its symbol.
    const std::optional<Symbol>& ascii_symbol(Mode mode, unsigned char c) const {
        return ascii_symbols_[static_cast<std::size_t>(mode)][c & 0x7F];
    }

    // The row at `index` as a lookup result.
    Symbol symbol_at(std::size_t index) const;
    // The atom group of the row at `index`, for readers that need nothing else of it.
    Group group_at(std::size_t index) const { return groups_[index]; }

    static constexpr std::size_t SLOTS = 4096;  // a power of two, over twice SYMBOL_COUNT

  private:
    static constexpr std::uint16_t EMPTY = 0xFFFF;
    // The longest name that its words and its length make whole.
    static constexpr std::size_t WHOLE_IN_WORDS = 16;

    // The first slot of a name's probe: the mode moves a name's text key to another part of the
    // table than its math key.
    static std::size_t name_slot(Mode mode, morva_types::name_hash::NameWords words,
                                 std::size_t size) {
        return (morva_types::name_hash::hash_words(words, size) +
                static_cast<std::uint32_t>(mode) * (SLOTS / 2 + 1)) %
               SLOTS;
    }

    std::array<std::uint16_t, SLOTS> by_name_;
    std::array<std::uint16_t, SLOTS> by_codepoint_;
    // Per mode and ASCII byte: the row found by name, else by code point, else EMPTY.
    std::array<std::array<std::uint16_t, 128>, 2> by_ascii_;
    std::array<std::array<std::optional<Symbol>, 128>, 2> ascii_symbols_;
    std::array<Group, SYMBOL_COUNT> groups_;
    // The words of each row's name, which with its length are the whole of a name of up to 16
    // bytes: a lookup compares them rather than the name's bytes.
    std::array<morva_types::name_hash::NameWords, SYMBOL_COUNT> name_words_;
};

// The maps, built on the first call from any thread; later calls only read them.
const SymbolMaps& symbol_maps();

// Looks (mode, name) up; a name of exactly one character that has no row of its own is looked
// up by its code point instead.
std::optional<Symbol> get_symbol(std::string_view name, Mode mode);

std::optional<Symbol> get_symbol_by_codepoint(std::uint32_t codepoint, Mode mode);

}  // namespace morva_font::symbols
