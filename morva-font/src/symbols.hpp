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

    std::optional<std::size_t> find_name(Mode mode, std::string_view name) const;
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

    std::array<std::uint16_t, SLOTS> by_name_;
    std::array<std::uint16_t, SLOTS> by_codepoint_;
    // Per mode and ASCII byte: the row found by name, else by code point, else EMPTY.
    std::array<std::array<std::uint16_t, 128>, 2> by_ascii_;
    std::array<std::array<std::optional<Symbol>, 128>, 2> ascii_symbols_;
    std::array<Group, SYMBOL_COUNT> groups_;
};

// The maps, built on the first call from any thread; later calls only read them.
const SymbolMaps& symbol_maps();

// Looks (mode, name) up; a name of exactly one character that has no row of its own is looked
// up by its code point instead.
std::optional<Symbol> get_symbol(std::string_view name, Mode mode);

std::optional<Symbol> get_symbol_by_codepoint(std::uint32_t codepoint, Mode mode);

}  // namespace morva_font::symbols
