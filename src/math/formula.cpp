#include "src/math/formula.hpp"

#include <optional>
#include <utility>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/layout_options.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"

namespace quillora_desk::math {

namespace {

// The formula of a source that does not parse. The engine's spans count bytes of the text it
// reads, the source without its white space and dollar signs round it: they are moved to count
// bytes of the source itself.
Formula failed(std::string_view source, const morva_parser::error::ParseError& error) {
    Formula formula = Formula::empty();
    formula.error = error.message;
    if (error.loc) {
        const std::string_view read = morva_parser::parser::strip_math_delimiters(source);
        const auto offset = static_cast<std::size_t>(read.data() - source.data());
        formula.error_span = SourceSpan{offset + error.loc->start, offset + error.loc->end};
    }
    return formula;
}

}  // namespace

Formula typeset(std::string_view source, bool display) {
    auto nodes = morva_parser::parser::parse(source, display);
    if (!nodes) return failed(source, nodes.error());
    morva_layout::layout_options::LayoutOptions options;
    options.style = display ? morva_types::math_style::MathStyle::Display
                            : morva_types::math_style::MathStyle::Text;
    options.color = morva_types::color::Color{0, 0, 0, 1};
    options.max_rel_spacing_mu = std::nullopt;
    options.middle_delim_height = std::nullopt;
    options.item_spacing = 0.0;
    options.size_multiplier = 1.0;
    auto root = morva_layout::engine::layout(*nodes, options);
    Formula formula;
    formula.list = morva_layout::to_display::to_display_list(std::move(root));
    formula.width = static_cast<float>(formula.list.width);
    formula.height = static_cast<float>(formula.list.height);
    formula.depth = static_cast<float>(formula.list.depth);
    return formula;
}

}  // namespace quillora_desk::math
