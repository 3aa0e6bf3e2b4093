// Every command of the delimiter, font, text, style, size, operator and atom-class families, in
// a minimal formula, through parse, layout and display list.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace command_completion_test {
namespace {

using morva_parser::functions::FUNCTIONS;
using morva_types::math_style::MathStyle;

// A formula that uses the command `name` of the handler, or none for handlers outside these
// families.
std::optional<std::string> formula_for(std::string_view handler, std::string_view name) {
    // The formulas are joined onto a copy of the command name. For example, `\large` under
    // `sizing::handle_sizing` gives `{\large x}`. The three `left_right` rows use fixed formulas,
    // so every command of those handlers is tried in the same formula.
    const std::string n(name);
    // The keys are the strings `family::handler_name` built in the test below. The map is built
    // afresh on each call, so the name-dependent entries always hold the current command. In the
    // math-switch row `$` is closed by `$` and any other opener by `\)`, so `\(` gives `\text{a
    // \(x\)}`. The math-close row sets a closer with no opener inside `\text`, which the test
    // expects to fail.
    const std::map<std::string_view, std::string> by_handler = {
        {"left_right::handle_left", "\\left( x \\right)"},
        {"left_right::handle_right", "\\left[ x \\right]"},
        {"left_right::handle_middle", "\\left( a \\middle| b \\right)"},
        {"delimsizing::handle_delimsizing", n + "("},
        {"font::handle_font", n + "{x}"},
        {"font::handle_boldsymbol", n + "{x}"},
        {"font::handle_emph", n + "{x}"},
        {"font::handle_old_font", "{" + n + " x}"},
        {"text::handle_text", n + "{a b}"},
        {"hbox::handle_hbox", n + "{a b}"},
        {"styling::handle_styling", "{" + n + " x}"},
        {"sizing::handle_sizing", "{" + n + " x}"},
        {"math::handle_math_switch", "\\text{a " + n + "x" + (n == "$" ? "$" : "\\)") + "}"},
        {"math::handle_math_close", "\\text{" + n + "}"},
        {"mathchoice::handle_mathchoice", n + "{a}{b}{c}{d}"},
        {"relax::handle_relax", "x" + n},
        {"char_cmd::handle_at_char", n + "{65}"},
        {"op::handle_op_symbol_limits", n + "_0^1"},
        {"op::handle_op_symbol_nolimits", n + "_0^1"},
        {"op::handle_op_text_limits", n + "_0"},
        {"op::handle_op_text_nolimits", n + " x"},
        {"op::handle_mathop", n + "{x}_0"},
        {"operatorname::handle_operatorname", n + "{f}_0"},
        {"mclass::handle_mclass", "a" + n + "{x}b"},
        {"mclass::handle_stackrel", n + "{a}{=}"},
        {"mclass::handle_binrel", n + "{+}{x}"},
    };
    // A handler not in the table gives no formula, and the caller skips that command.
    const auto found = by_handler.find(handler);
    if (found == by_handler.end()) return std::nullopt;
    return found->second;
}

// Only the three sizes are checked, not the items of the list.
bool finite_list(const morva_types::display_item::DisplayList& list) {
    return std::isfinite(list.width) && std::isfinite(list.height) && std::isfinite(list.depth);
}

TEST(CommandCompletion, EveryCommandHasItsHandlerAndLaysOut) {
    // This counts each command that has a formula, the math-close ones included. Adding or
    // dropping a registry row in these families moves it away from the total asserted at the end.
    std::size_t checked = 0;
    // Every registered command is visited. Its handler key is joined from the family and the
    // handler name, in the form `by_handler` uses.
    for (const auto& [name, spec] : FUNCTIONS) {
        const std::string handler =
            std::string(spec.family) + "::" + std::string(spec.handler_name);
        const auto tex = formula_for(handler, name);
        if (!tex) continue;
        ++checked;
        SCOPED_TRACE(*tex);
        const auto nodes = morva_parser::parser::parse(*tex);
        // The parse must fail, with the message `Mismatched ` followed by the command name. Layout
        // is then skipped, since there are no nodes.
        if (handler == "math::handle_math_close") {
            ASSERT_FALSE(nodes);
            EXPECT_EQ(nodes.error().message, "Mismatched " + std::string(name));
            continue;
        }
        ASSERT_TRUE(nodes) << nodes.error().message;
        // Each formula is laid out in display and in text style. A positive width shows that
        // something was drawn, not just that layout finished.
        for (const MathStyle style : {MathStyle::Display, MathStyle::Text}) {
            morva_layout::layout_options::LayoutOptions options;
            options.style = style;
            const auto list = morva_layout::to_display::to_display_list(
                morva_layout::engine::layout(*nodes, options));
            EXPECT_TRUE(finite_list(list));
            EXPECT_GT(list.width, 0.0);
        }
    }
    // The rows of the fourteen families: 3 + 16 + 23 + 11 + 1 + 4 + 11 + 4 + 1 + 1 + 1 + 79 + 2
    // + 11.
    EXPECT_EQ(checked, 168u);
}

}  // namespace
}  // namespace command_completion_test
