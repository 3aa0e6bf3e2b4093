#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions {
namespace {

TEST(RegistryHandlers, MissingHandlerNamesTheCommand) {
    parser::Parser parser("", expansion_budget::ExpansionBudget(), stack_safety::make_depth_state(),
                          &macro_expander::builtins());
    FunctionContext context{"\\sqrt", std::nullopt, std::nullopt, parser};
    NodeList args;
    args.emplace_back();
    auto result = missing_handler(context, std::move(args), {std::nullopt});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), ParseError::msg("No function handler for \\sqrt"));
}

// A well-formed argument for each kind of argument reader.
std::string_view sample_argument(std::optional<ArgType> type) {
    switch (type.value_or(ArgType::Original)) {
        case ArgType::Color:
            return "{red}";
        case ArgType::Size:
            return "{1em}";
        default:
            return "{x}";
    }
}

// Every command whose handler is not written yet is still read with its arguments and then
// fails with the one message; none crashes or is mistaken for something else.
TEST(RegistryHandlers, UnwrittenCommandsFailCleanlyThroughTheParser) {
    int checked = 0;
    for (const auto& [name, spec] : FUNCTIONS) {
        if (spec.handler != &missing_handler || !spec.allowed_in_math) continue;
        // Internal names cannot be typed; \end and \right close the expression before they
        // are read as commands.
        if (name.starts_with("\\\\") && name.size() > 2) continue;
        if (name == "\\end" || name == "\\right") continue;
        // A built-in macro of the same name (\quad, \newline) expands before the command is
        // looked up.
        if (macro_expander::BUILTINS.find(name)) continue;

        std::string input(name);
        for (std::size_t i = 0; i < spec.num_args; ++i) {
            std::size_t index = spec.num_optional_args + i;
            std::optional<ArgType> type;
            if (spec.arg_types && index < spec.arg_types->size()) type = (*spec.arg_types)[index];
            input += sample_argument(type);
        }
        auto result = parser::parse(input);
        ASSERT_FALSE(result.has_value()) << input;
        EXPECT_EQ(result.error(), ParseError::msg("No function handler for " + std::string(name)))
            << input << " gave: " << result.error().message;
        ++checked;
    }
    RecordProperty("checked", checked);
}

}  // namespace
}  // namespace morva_parser::functions
