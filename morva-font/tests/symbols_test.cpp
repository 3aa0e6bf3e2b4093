/*
 * Checks the static symbol table and the lookups built over it: the totals of SYMBOLS by mode,
 * font and group, that each (mode, name) key is unique and which rows lack a code point, the rows
 * pinned at both ends of the table, and that symbol_maps() and get_symbol() answer each key with
 * its first row. Code-point lookups are keyed by mode as well, so a character drawn by several
 * rows resolves to the earliest one. One-character inputs fall back from name to code point.
 * Group::parse is held to the exact group names.
 */
#include "morva-font/src/symbols.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace morva_font::symbols {
namespace {

TEST(SymbolTable, TotalsByModeFontAndGroup) {
    // Each row is counted once per split, so both pairs must add up to the table size: 1156 + 726
    // = 1635 + 247 = 1882.
    std::size_t math = 0, text = 0, main = 0, ams = 0;
    std::map<std::string_view, std::size_t> by_group;
    for (const SymbolDef& def : SYMBOLS) {
        (def.mode == Mode::Math ? math : text) += 1;
        (def.font == SymbolFont::Ams ? ams : main) += 1;
        // The group counts below also add up to 1882, so every row has one of these eleven groups.
        ++by_group[def.group];
    }
    EXPECT_EQ(math, 1156u);
    EXPECT_EQ(text, 726u);
    EXPECT_EQ(main, 1635u);
    EXPECT_EQ(ams, 247u);
    const std::map<std::string_view, std::size_t> expected{
        {"textord", 833},     {"mathord", 650}, {"rel", 238},  {"bin", 69},
        {"accent-token", 24}, {"op-token", 20}, {"close", 15}, {"open", 13},
        {"spacing", 9},       {"inner", 6},     {"punct", 5},
    };
    EXPECT_EQ(by_group, expected);
}

TEST(SymbolTable, KeysAndCodePoints) {
    std::set<std::pair<Mode, std::string_view>> names;
    // Counts how many rows draw each code point in each mode; a key counted more than once is
    // shared.
    std::map<std::pair<Mode, std::uint32_t>, int> codepoint_uses;
    std::vector<std::string_view> without_codepoint;
    for (const SymbolDef& def : SYMBOLS) {
        // insert() returns false on a repeated (mode, name), which flags a duplicate key; the same
        // name may appear once per mode.
        EXPECT_TRUE(names.insert({def.mode, def.name}).second) << def.name;
        EXPECT_FALSE(def.name.empty());
        // Only math spacing rows may lack a code point. The spacing group has 9 rows, and just the
        // two named below lack one, in table order.
        if (def.codepoint == NO_CODEPOINT) {
            EXPECT_EQ(def.mode, Mode::Math);
            EXPECT_EQ(def.group, "spacing");
            without_codepoint.push_back(def.name);
        } else {
            ++codepoint_uses[{def.mode, def.codepoint}];
        }
    }
    EXPECT_EQ(without_codepoint, (std::vector<std::string_view>{"\\nobreak", "\\allowbreak"}));
    std::size_t shared = 0;
    // Counts the shared (mode, code point) keys, not the rows that share them: three rows on one
    // key add 1.
    for (const auto& [key, uses] : codepoint_uses) shared += uses > 1 ? 1 : 0;
    EXPECT_EQ(shared, 189u);
}

TEST(SymbolTable, OrderOfRows) {
    const std::vector<std::string_view> first{"\\equiv", "\\prec", "\\succ", "\\sim", "\\perp"};
    // The table's order matters because the earliest row wins a shared code point, so both ends of
    // the table are pinned.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(SYMBOLS[i].name, first[i]);

    struct Row {
        std::string_view name, group;
        SymbolFont font;
        std::uint32_t codepoint;
    };
    // Short aliases keep each expected row on one line.
    constexpr auto M = SymbolFont::Main, A = SymbolFont::Ams;
    const std::vector<Row> last{
        {"\\@not", "rel", M, 0xE020},
        {"\\@gvertneqq", "rel", A, 0xE00D},
        {"\\@lvertneqq", "rel", A, 0xE00C},
        {"\\@ngeqq", "rel", A, 0xE00E},
        {"\\@ngeqslant", "rel", A, 0xE00F},
        {"\\@nleqq", "rel", A, 0xE011},
        {"\\@nleqslant", "rel", A, 0xE010},
        {"\\@nshortmid", "rel", A, 0xE006},
        {"\\@nshortparallel", "rel", A, 0xE007},
        {"\\@nsubseteqq", "rel", A, 0xE016},
        {"\\@nsupseteqq", "rel", A, 0xE018},
        {"\\@varsubsetneq", "rel", A, 0xE01A},
        {"\\@varsubsetneqq", "rel", A, 0xE017},
        {"\\@varsupsetneq", "rel", A, 0xE01B},
        {"\\@varsupsetneqq", "rel", A, 0xE019},
        {"\\@imath", "mathord", M, 0xE131},
        {"\\@jmath", "mathord", M, 0xE237},
        {"\\@ulcorner", "open", A, 0x250C},
        {"\\@urcorner", "close", A, 0x2510},
        {"\\@llcorner", "open", A, 0x2514},
        {"\\@lrcorner", "close", A, 0x2518},
        {"\u25CB", "textord", M, 0x25EF},
    };
    // The last rows are compared by position from the end, so rows added earlier in the table do
    // not move them.
    const std::size_t offset = SYMBOLS.size() - last.size();
    for (std::size_t i = 0; i < last.size(); ++i) {
        const SymbolDef& def = SYMBOLS[offset + i];
        SCOPED_TRACE(last[i].name);
        EXPECT_EQ(def.name, last[i].name);
        EXPECT_EQ(def.group, last[i].group);
        EXPECT_EQ(def.mode, Mode::Math);
        EXPECT_EQ(def.font, last[i].font);
        EXPECT_EQ(def.codepoint, last[i].codepoint);
    }
}

// Every row must be reachable through the maps, and where several rows share a key the first
// one must answer.
TEST(SymbolMaps, EveryRowAnswersForItsKeysUnlessAnEarlierRowDoes) {
    const SymbolMaps& maps = symbol_maps();
    std::set<std::pair<Mode, std::uint32_t>> seen_codepoints;
    for (std::size_t row = 0; row < SYMBOLS.size(); ++row) {
        const SymbolDef& def = SYMBOLS[row];
        // find_name must return this very row's index, which relies on the (mode, name) keys being
        // unique.
        EXPECT_EQ(maps.find_name(def.mode, def.name), row) << def.name;
        if (def.codepoint == NO_CODEPOINT) continue;
        const auto found = maps.find_codepoint(def.mode, def.codepoint);
        ASSERT_TRUE(found.has_value()) << def.name;
        // The first row seen with a code point must answer for it; any later row must be answered
        // by an earlier one.
        if (seen_codepoints.insert({def.mode, def.codepoint}).second) {
            EXPECT_EQ(*found, row) << def.name;
        } else {
            EXPECT_LT(*found, row) << def.name;
        }
    }
    // The marker for "no code point" must not be a key in the map, even though two rows carry it.
    EXPECT_FALSE(maps.find_codepoint(Mode::Math, NO_CODEPOINT).has_value());
}

// One-byte names are answered from their own table: it must agree with the lookup by name and
// then by code point for every byte in both modes.
TEST(SymbolMaps, AsciiTableAgreesWithTheLookupsByNameAndCodePoint) {
    const SymbolMaps& maps = symbol_maps();
    for (const Mode mode : {Mode::Math, Mode::Text}) {
        for (unsigned c = 0; c < 128; ++c) {
            // A one-byte name built from each ASCII value, NUL and control bytes included.
            const char name[1] = {static_cast<char>(c)};
            std::optional<std::size_t> row = maps.find_name(mode, std::string_view(name, 1));
            // The same fallback get_symbol applies: name first, then the byte as a code point.
            if (!row) row = maps.find_codepoint(mode, c);
            // The ASCII table must give exactly what the two general lookups give, including
            // nullopt where both miss.
            EXPECT_EQ(maps.find_ascii(mode, static_cast<unsigned char>(c)), row) << c;
            const std::optional<Symbol> expected =
                row ? std::optional<Symbol>(maps.symbol_at(*row)) : std::nullopt;
            // get_symbol must turn the row into the Symbol that symbol_at builds for it, or give
            // nullopt.
            EXPECT_EQ(get_symbol(std::string_view(name, 1), mode), expected) << c;
        }
    }
}

TEST(GetSymbol, Lookups) {
    struct Case {
        std::string_view input;
        Mode mode;
        std::optional<Symbol> expected;
    };
    // Builds an expected hit from name, code point, mode, AMS flag and group, in Symbol's field
    // order.
    const auto sym = [](std::string_view name, std::uint32_t cp, Mode mode, bool ams, Group g) {
        return std::optional<Symbol>(Symbol{name, cp, mode, ams, g});
    };
    constexpr Mode math = Mode::Math, text = Mode::Text;
    const Case cases[] = {
        {"\\alpha", math, sym("\\alpha", 0x03B1, math, false, Group::Mathord)},
        {"\\alpha", text, std::nullopt},
        // Single characters without a row of their own fall back to their code point, and the
        // first row with it answers.
        {"\u2192", math, sym("\\rightarrow", 0x2192, math, false, Group::Rel)},
        {"\u2223", math, sym("\\mid", 0x2223, math, false, Group::Rel)},
        {"#", math, sym("\\#", 0x23, math, false, Group::Textord)},
        // A row of its own name wins over earlier rows drawing the same character.
        {"|", math, sym("|", 0x2223, math, false, Group::Textord)},
        // "○" is a row of its own that draws the large circle; "◯" itself is \bigcirc.
        {"\u25CB", math, sym("\u25CB", 0x25EF, math, false, Group::Textord)},
        {"\u25EF", math, sym("\\bigcirc", 0x25EF, math, false, Group::Bin)},
        {"\U0001D400", math, sym("\U0001D400", 0x41, math, false, Group::Mathord)},
        {"\U0001D400", text, sym("\U0001D400", 0x41, text, false, Group::Textord)},
        {"\\ulcorner", math, std::nullopt},
        {"\\@ulcorner", math, sym("\\@ulcorner", 0x250C, math, true, Group::Open)},
        {"\\nobreak", math, sym("\\nobreak", NO_CODEPOINT, math, false, Group::Spacing)},
        // No code-point fallback for longer names, and none for broken UTF-8.
        {"ab", math, std::nullopt},
        {"\\notacommand", math, std::nullopt},
        {"", math, std::nullopt},
        {"\xE2\x86", math, std::nullopt},
        {"\xC0\xA3", math, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names each case, with its mode, in failure messages.
        SCOPED_TRACE(std::string(c.input) + (c.mode == math ? " (math)" : " (text)"));
        EXPECT_EQ(get_symbol(c.input, c.mode), c.expected);
    }
}

TEST(GetSymbol, ByCodepoint) {
    // Code point 0x2223 is shared; the earliest row, \mid, answers rather than "|".
    EXPECT_EQ(get_symbol_by_codepoint(0x2223, Mode::Math)->name, "\\mid");
    EXPECT_EQ(get_symbol_by_codepoint(0x25EF, Mode::Math)->group, Group::Bin);  // \bigcirc
    EXPECT_EQ(get_symbol_by_codepoint('a', Mode::Text)->group, Group::Textord);
    // A code point that no math row draws gives nullopt.
    EXPECT_FALSE(get_symbol_by_codepoint(0x4E2D, Mode::Math).has_value());
}

TEST(Group, ParsesExactNamesOnly) {
    // Values 0 to 10 cover the eleven groups; each name must parse back to the same group.
    for (std::uint8_t v = 0; v <= 10; ++v) {
        const Group group(static_cast<Group::Value>(v));
        EXPECT_EQ(Group::parse(group.name()), group) << group.name();
    }
    EXPECT_EQ(Group::parse("accent-token"), Group::AccentToken);
    EXPECT_EQ(Group::parse("op-token"), Group::OpToken);
    // Parsing is exact: case, trailing spaces and prefixes of longer names are rejected.
    for (std::string_view bad : {"", "Rel", "rel ", "accent", "op"}) {
        EXPECT_FALSE(Group::parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace morva_font::symbols
