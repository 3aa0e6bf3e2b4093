#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "morva-font/src/symbols.hpp"
#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::parser {
namespace {

using morva_font::symbols::Group;

// The parser reads a one-byte symbol atom's group from a table made once; it must answer as the
// symbol tables do for every byte in both modes, and name no group for a brace, a script sign
// or a backslash.
TEST(AsciiSymbolGroups, EveryByteHasTheGroupOfTheSymbolTables) {
    Parser parser("", expansion_budget::ExpansionBudget(), stack_safety::make_depth_state(),
                  &macro_expander::builtins());
    const morva_font::symbols::SymbolMaps& maps = morva_font::symbols::symbol_maps();
    for (const Mode mode : {Mode::Math, Mode::Text}) {
        parser.set_mode(mode);
        for (int c = 0; c < 0x80; ++c) {
            const std::string text(1, static_cast<char>(c));
            std::optional<Group> expected;
            const auto row = maps.find_ascii(mode, static_cast<unsigned char>(c));
            if (row && c != '{' && c != '^' && c != '_' && c != '\\') {
                expected = maps.group_at(*row);
            }
            EXPECT_EQ(parser.plain_symbol_group(text), expected) << c;
        }
    }
}

}  // namespace
}  // namespace morva_parser::parser
