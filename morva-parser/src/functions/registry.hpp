#pragma once

// The command registry: every TeX command the parser reads through a handler
// rather than as a symbol or a macro, with how its arguments are read, where it
// may stand and which handler builds its node.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/error.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::parser {
class Parser;
}

namespace morva_parser::functions {

using morva_lexer::token::Token;
using morva_parser::error::ParseError;
using morva_parser::parse_node::ParseNode;

// How the parser reads one argument of a command. The numeric codes are fixed.
enum class ArgType : std::uint8_t {
    Color = 0,      // a colour name or code, checked as a colour
    Size = 1,       // dimension: number and unit
    Url = 2,        // raw group text used as a link target
    Math = 3,       // group parsed in math mode
    Text = 4,       // group parsed in text mode
    Hbox = 5,       // group parsed in text mode for a box
    Raw = 6,        // raw group text
    Primitive = 7,  // single group or token; never optional
    Original = 8,   // group parsed in the mode the command stands in
};

// What a handler receives besides its arguments; built afresh for each call.
// Handlers must not keep references into parser state across a nested parse.
struct FunctionContext {
    std::string func_name;
    std::optional<Token> token;  // absent when the parser joins the halves of an infix group
    std::optional<std::string> break_on_token_text;
    parser::Parser& parser;
};

// Takes ownership of both argument vectors; the optional vector has one slot
// per optional argument, empty where the argument was not given.
using FunctionHandler =
    std::expected<ParseNode, ParseError> (*)(FunctionContext& context, std::vector<ParseNode> args,
                                             std::vector<std::optional<ParseNode>> optional_args);

// The command families' handlers, one per distinct handler of the table. The
// initialiser binds each to its function (see `handler_for`); a handler that is
// not written yet is bound to `missing_handler`.
enum class HandlerId : std::uint8_t {
    genfrac_genfrac,
    genfrac_genfrac_full,
    genfrac_infix,
    genfrac_above_infix,
    genfrac_abovefrac,
    sqrt_sqrt,
    op_op_symbol_limits,
    op_op_text_nolimits,
    op_op_text_limits,
    op_op_symbol_nolimits,
    op_mathop,
    accent_accent,
    accent_text_accent,
    accent_accent_under,
    font_font,
    font_boldsymbol,
    font_emph,
    font_old_font,
    color_textcolor,
    color_color,
    color_colorbox,
    color_fcolorbox,
    sizing_sizing,
    delimsizing_delimsizing,
    left_right_left,
    left_right_right,
    left_right_middle,
    spacing_spacing,
    spacing_hspace,
    styling_styling,
    overline_overline,
    overline_underline,
    kern_kern,
    phantom_phantom,
    phantom_vphantom,
    phantom_smash,
    text_text,
    cr_cr,
    relax_relax,
    environment_begin_end,
    environment_hline,
    mclass_mclass,
    mclass_stackrel,
    mclass_binrel,
    operatorname_operatorname,
    horiz_brace_horiz_brace,
    arrow_arrow,
    enclose_fbox,
    enclose_cancel,
    enclose_angl,
    rule_rule,
    href_href,
    href_url,
    hbox_hbox,
    lap_lap,
    raisebox_raisebox,
    vcenter_vcenter,
    pmb_pmb,
    mathchoice_mathchoice,
    def_prefix,
    def_def,
    def_let,
    def_futurelet,
    htmlmathml_htmlmathml,
    htmlmathml_htmlstyle,
    char_cmd_at_char,
    math_math_switch,
    math_math_close,
    tag_tag,
    nonumber_nonumber,
    bussproofs_fcenter,
};

inline constexpr std::size_t kHandlerCount =
    static_cast<std::size_t>(HandlerId::bussproofs_fcenter) + 1;

// The registry record of one command.
struct FunctionSpec {
    // KaTeX type name of the node the handler builds; the parser compares it
    // with "sqrt" and "delimsizing".
    std::string_view node_type;
    FunctionHandler handler = nullptr;
    HandlerId handler_id{};
    std::size_t num_args = 0;
    std::size_t num_optional_args = 0;
    // One entry per argument, optional ones first, in reading order; absent
    // when no argument has a declared type.
    std::optional<std::vector<ArgType>> arg_types;
    bool allowed_in_argument = false;
    bool allowed_in_text = false;
    bool allowed_in_math = false;
    bool infix = false;
    bool primitive = false;
};

// Keys view names with static storage duration, so lookups by `std::string_view`
// allocate nothing.
using FunctionMap = std::unordered_map<std::string_view, FunctionSpec>;

// Stores a copy of `spec` under each name, replacing any record already there:
// the later registration wins. The names must outlive the map.
void define_function_full(FunctionMap& map, std::initializer_list<std::string_view> names,
                          const FunctionSpec& spec);

// The bound function of a handler, `missing_handler` while it is not written.
FunctionHandler handler_for(HandlerId id);

// The handler's qualified name below `morva_parser::functions`, such as
// "genfrac::handle_genfrac".
std::string_view handler_name(HandlerId id);

// Stands in for a handler that does not exist yet: fails with
// "No function handler for {}" naming the command.
std::expected<ParseNode, ParseError> missing_handler(
    FunctionContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

// Read access to the process-wide registry. The table is built on first use
// under the language's once-guard for function-local statics and is immutable
// afterwards, so concurrent readers need no lock.
class FunctionTable {
  public:
    const FunctionSpec* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const;
    FunctionMap::const_iterator begin() const;
    FunctionMap::const_iterator end() const;
};

inline constexpr FunctionTable FUNCTIONS{};

}  // namespace morva_parser::functions
