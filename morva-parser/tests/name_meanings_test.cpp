/*
 * Checks that the single name index, meanings::find, agrees with each table it combines: the
 * built-in macros, the function registry, and the math and text symbol maps. A helper looks a name
 * up in all four tables. It then requires find to give null when no table holds the name, and
 * otherwise a Meaning whose macro pointer, function pointer and per-mode symbol rows match what
 * the tables give. One test runs the helper over every table's names plus a few extra ones;
 * another checks that KnownMeaning answers for texts other than the one it was given.
 */
#include "morva-parser/src/name_meanings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva-font/src/symbols.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/macro_expander.hpp"

namespace {

namespace meanings = morva_parser::name_meanings;
using morva_types::Mode;

// The answer of each table for `name`, as the one index must give it.
void expect_agrees_with_the_tables(std::string_view name) {
    const meanings::Meaning* meaning = meanings::find(name);
    const auto& macros = morva_parser::macro_expander::builtins();
    const auto macro = macros.find(name);
    const auto* function = morva_parser::functions::FUNCTIONS.find(name);
    const auto& maps = morva_font::symbols::symbol_maps();
    const auto math = maps.find_name(Mode::Math, name);
    const auto text = maps.find_name(Mode::Text, name);
    // Only when all four lookups miss may the index have no entry for the name.
    if (macro == macros.end() && !function && !math && !text) {
        EXPECT_EQ(meaning, nullptr) << name;
        return;
    }
    ASSERT_NE(meaning, nullptr) << name;
    // The macro is compared by address, so the Meaning must point at the entry held in the
    // builtins map itself.
    EXPECT_EQ(meaning->builtin_macro, macro == macros.end() ? nullptr : &macro->second) << name;
    EXPECT_EQ(meaning->function, function) << name;
    // A mode whose symbol map lacks the name is expected as kNoSymbol rather than as an absent
    // value.
    EXPECT_EQ(meaning->symbol_row(Mode::Math), math ? *math : meanings::kNoSymbol) << name;
    EXPECT_EQ(meaning->symbol_row(Mode::Text), text ? *text : meanings::kNoSymbol) << name;
}

TEST(NameMeanings, EveryNameOfEveryTableMeansWhatEachTableHolds) {
    std::vector<std::string> names;
    for (const auto& [name, macro] : morva_parser::macro_expander::builtins())
        names.push_back(name);
    for (const auto& [name, spec] : morva_parser::functions::FUNCTIONS) {
        names.emplace_back(name);
    }
    // A name held by several tables is pushed once per table; checking it more than once does no
    // harm, since the helper only reads.
    for (const auto& def : morva_font::symbols::SYMBOLS) names.emplace_back(def.name);
    // Names that no table holds, and names held by several ("\\ne" is a macro, "\\alpha" a
    // symbol of math mode only, "\\frac" a command).
    names.insert(names.end(), {"", "\\notaname", "EOF", "\\ne", "\\alpha", "\\frac", "\\$"});
    for (const std::string& name : names) expect_agrees_with_the_tables(name);
}

TEST(NameMeanings, AKnownMeaningIsLookedUpAgainForAnotherText) {
    const std::string alpha = "\\alpha";
    const std::string frac = "\\frac";
    meanings::KnownMeaning known;
    // Only "\\alpha" is stored, yet asking about "\\frac" must still give that name's function
    // meaning.
    known.set(alpha, meanings::find(alpha));
    EXPECT_EQ(known.of(alpha), meanings::find("\\alpha"));
    ASSERT_NE(known.of(frac), nullptr);
    EXPECT_NE(known.of(frac)->function, nullptr);
    // The three-byte prefix "\\fr" is no name in any table, so no meaning comes back for it.
    EXPECT_EQ(known.of(std::string_view(frac).substr(0, 3)), nullptr) << "\\fr names nothing";
}

}  // namespace
