#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morva-parser/src/parser.hpp"

namespace frontend_test {

// The compact JSON of a successful parse; fails the test on an error.
inline std::string parse_json(std::string_view tex) {
    auto result = morva_parser::parser::parse(tex);
    if (!result) {
        ADD_FAILURE() << "unexpected error for '" << tex << "': " << result.error().message;
        return {};
    }
    return morva_parser::parse_node::to_json(*result);
}

// The error of a failing parse; fails the test on a success.
inline morva_parser::error::ParseError parse_error(std::string_view tex) {
    auto result = morva_parser::parser::parse(tex);
    if (result) {
        ADD_FAILURE() << "expected an error for '" << tex << "', got "
                      << morva_parser::parse_node::to_json(*result);
        return {};
    }
    return result.error();
}

// A parser over `tex` with a fresh budget and depth counter, for driving single readers.
struct ParserFixture {
    explicit ParserFixture(std::string_view tex)
        : parser(tex, morva_parser::expansion_budget::ExpansionBudget(),
                 morva_parser::stack_safety::make_depth_state(),
                 &morva_parser::macro_expander::builtins()) {}
    morva_parser::parser::Parser parser;
};

}  // namespace frontend_test
