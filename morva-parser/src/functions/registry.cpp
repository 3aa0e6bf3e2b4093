#include "morva-parser/src/functions/registry.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "morva-parser/src/functions/def.hpp"
#include "morva-parser/src/functions/genfrac.hpp"

namespace morva_parser::functions {

namespace {

struct HandlerSlot {
    std::string_view name;
    FunctionHandler function;  // null while the family's handler is not written
};

// Indexed by `HandlerId`. Attaching a family's handlers means replacing its
// nulls here with the functions (and including the family's header); the
// command rows below stay as they are.
constexpr std::array<HandlerSlot, kHandlerCount> kHandlerSlots = {{
    {"genfrac::handle_genfrac", &genfrac::handle_genfrac},
    {"genfrac::handle_genfrac_full", &genfrac::handle_genfrac_full},
    {"genfrac::handle_infix", &genfrac::handle_infix},
    {"genfrac::handle_above_infix", &genfrac::handle_above_infix},
    {"genfrac::handle_abovefrac", &genfrac::handle_abovefrac},
    {"sqrt::handle_sqrt", nullptr},
    {"op::handle_op_symbol_limits", nullptr},
    {"op::handle_op_text_nolimits", nullptr},
    {"op::handle_op_text_limits", nullptr},
    {"op::handle_op_symbol_nolimits", nullptr},
    {"op::handle_mathop", nullptr},
    {"accent::handle_accent", nullptr},
    {"accent::handle_text_accent", nullptr},
    {"accent::handle_accent_under", nullptr},
    {"font::handle_font", nullptr},
    {"font::handle_boldsymbol", nullptr},
    {"font::handle_emph", nullptr},
    {"font::handle_old_font", nullptr},
    {"color::handle_textcolor", nullptr},
    {"color::handle_color", nullptr},
    {"color::handle_colorbox", nullptr},
    {"color::handle_fcolorbox", nullptr},
    {"sizing::handle_sizing", nullptr},
    {"delimsizing::handle_delimsizing", nullptr},
    {"left_right::handle_left", nullptr},
    {"left_right::handle_right", nullptr},
    {"left_right::handle_middle", nullptr},
    {"spacing::handle_spacing", nullptr},
    {"spacing::handle_hspace", nullptr},
    {"styling::handle_styling", nullptr},
    {"overline::handle_overline", nullptr},
    {"overline::handle_underline", nullptr},
    {"kern::handle_kern", nullptr},
    {"phantom::handle_phantom", nullptr},
    {"phantom::handle_vphantom", nullptr},
    {"phantom::handle_smash", nullptr},
    {"text::handle_text", nullptr},
    {"cr::handle_cr", nullptr},
    {"relax::handle_relax", nullptr},
    {"environment::handle_begin_end", nullptr},
    {"environment::handle_hline", nullptr},
    {"mclass::handle_mclass", nullptr},
    {"mclass::handle_stackrel", nullptr},
    {"mclass::handle_binrel", nullptr},
    {"operatorname::handle_operatorname", nullptr},
    {"horiz_brace::handle_horiz_brace", nullptr},
    {"arrow::handle_arrow", nullptr},
    {"enclose::handle_fbox", nullptr},
    {"enclose::handle_cancel", nullptr},
    {"enclose::handle_angl", nullptr},
    {"rule::handle_rule", nullptr},
    {"href::handle_href", nullptr},
    {"href::handle_url", nullptr},
    {"hbox::handle_hbox", nullptr},
    {"lap::handle_lap", nullptr},
    {"raisebox::handle_raisebox", nullptr},
    {"vcenter::handle_vcenter", nullptr},
    {"pmb::handle_pmb", nullptr},
    {"mathchoice::handle_mathchoice", nullptr},
    {"def::handle_prefix", &def::handle_prefix},
    {"def::handle_def", &def::handle_def},
    {"def::handle_let", &def::handle_let},
    {"def::handle_futurelet", &def::handle_futurelet},
    {"htmlmathml::handle_htmlmathml", nullptr},
    {"htmlmathml::handle_htmlstyle", nullptr},
    {"char_cmd::handle_at_char", nullptr},
    {"math::handle_math_switch", nullptr},
    {"math::handle_math_close", nullptr},
    {"tag::handle_tag", nullptr},
    {"nonumber::handle_nonumber", nullptr},
    {"bussproofs::handle_fcenter", nullptr},
}};

using A = ArgType;
using H = HandlerId;

enum Flag : unsigned {
    kArgument = 1u << 0,
    kText = 1u << 1,
    kMath = 1u << 2,
    kInfix = 1u << 3,
    kPrimitive = 1u << 4,
};

constexpr std::nullopt_t kUntyped = std::nullopt;

std::optional<std::vector<ArgType>> types(std::initializer_list<ArgType> list) {
    return std::vector<ArgType>(list);
}

void define(FunctionMap& map, HandlerId handler, std::string_view node_type, std::size_t num_args,
            std::size_t num_optional_args, std::optional<std::vector<ArgType>> arg_types,
            unsigned flags, std::initializer_list<std::string_view> names) {
    FunctionSpec spec;
    spec.node_type = node_type;
    spec.handler = handler_for(handler);
    spec.handler_id = handler;
    spec.num_args = num_args;
    spec.num_optional_args = num_optional_args;
    spec.arg_types = std::move(arg_types);
    spec.allowed_in_argument = (flags & kArgument) != 0;
    spec.allowed_in_text = (flags & kText) != 0;
    spec.allowed_in_math = (flags & kMath) != 0;
    spec.infix = (flags & kInfix) != 0;
    spec.primitive = (flags & kPrimitive) != 0;
    define_function_full(map, names, spec);
}

// Registration order matters only in that a later record would replace an
// earlier one of the same name; no built-in name is registered twice.
FunctionMap build_functions() {
    FunctionMap map;
    map.reserve(512);
    define(map, H::genfrac_genfrac, "genfrac", 2, 0, kUntyped, kArgument | kMath,
           {"\\cfrac", "\\dfrac", "\\frac", "\\tfrac", "\\dbinom", "\\binom", "\\tbinom",
            "\\\\atopfrac", "\\\\bracefrac", "\\\\brackfrac"});
    define(map, H::genfrac_genfrac_full, "genfrac", 6, 0,
           types({A::Math, A::Math, A::Size, A::Text, A::Math, A::Math}), kArgument | kMath,
           {"\\genfrac"});
    define(map, H::genfrac_infix, "infix", 0, 0, kUntyped, kMath | kInfix,
           {"\\over", "\\choose", "\\atop", "\\brace", "\\brack"});
    define(map, H::genfrac_above_infix, "infix", 1, 0, types({A::Size}), kMath | kInfix,
           {"\\above"});
    define(map, H::genfrac_abovefrac, "genfrac", 3, 0, types({A::Math, A::Size, A::Math}), kMath,
           {"\\\\abovefrac"});
    define(map, H::sqrt_sqrt, "sqrt", 1, 1, kUntyped, kMath, {"\\sqrt"});
    define(map, H::op_op_symbol_limits, "op", 0, 0, kUntyped, kMath,
           {"\\coprod",   "\\bigvee",   "\\bigwedge", "\\biguplus",  "\\bigcap",   "\\bigcup",
            "\\intop",    "\\prod",     "\\sum",      "\\bigotimes", "\\bigoplus", "\\bigodot",
            "\\bigsqcup", "\\smallint", "\u220F",     "\u2210",      "\u2211",     "\u22C0",
            "\u22C1",     "\u22C2",     "\u22C3",     "\u2A00",      "\u2A01",     "\u2A02",
            "\u2A04",     "\u2A06"});
    define(map, H::op_op_text_nolimits, "op", 0, 0, kUntyped, kMath,
           {"\\arcsin", "\\arccos", "\\arctan", "\\arctg", "\\arcctg", "\\arg",  "\\ch",  "\\cos",
            "\\cosec",  "\\cosh",   "\\cot",    "\\cotg",  "\\coth",   "\\csc",  "\\ctg", "\\cth",
            "\\deg",    "\\dim",    "\\exp",    "\\hom",   "\\ker",    "\\lg",   "\\ln",  "\\log",
            "\\sec",    "\\sin",    "\\sinh",   "\\sh",    "\\tan",    "\\tanh", "\\tg",  "\\th"});
    define(map, H::op_op_text_limits, "op", 0, 0, kUntyped, kMath,
           {"\\det", "\\gcd", "\\inf", "\\lim", "\\max", "\\min", "\\Pr", "\\sup"});
    define(map, H::op_op_symbol_nolimits, "op", 0, 0, kUntyped, kArgument | kMath,
           {"\\int", "\\iint", "\\iiint", "\\oint", "\\oiint", "\\oiiint", "\u222B", "\u222C",
            "\u222D", "\u222E", "\u222F", "\u2230"});
    define(map, H::op_mathop, "op", 1, 0, kUntyped, kMath | kPrimitive, {"\\mathop"});
    define(map, H::accent_accent, "accent", 1, 0, kUntyped, kMath,
           {"\\acute",
            "\\grave",
            "\\ddot",
            "\\tilde",
            "\\bar",
            "\\breve",
            "\\check",
            "\\hat",
            "\\vec",
            "\\dot",
            "\\mathring",
            "\\dddot",
            "\\ddddot",
            "\\widecheck",
            "\\widehat",
            "\\widetilde",
            "\\overrightarrow",
            "\\overleftarrow",
            "\\Overrightarrow",
            "\\overleftrightarrow",
            "\\overgroup",
            "\\overlinesegment",
            "\\overleftharpoon",
            "\\overrightharpoon"});
    define(map, H::accent_text_accent, "accent", 1, 0, types({A::Primitive}), kText | kMath,
           {"\\'", "\\`", "\\^", "\\~", "\\=", "\\u", "\\.", "\\\"", "\\c", "\\r", "\\H", "\\v",
            "\\textcircled"});
    define(map, H::accent_accent_under, "accentUnder", 1, 0, kUntyped, kMath,
           {"\\underleftarrow", "\\underrightarrow", "\\underleftrightarrow", "\\undergroup",
            "\\underlinesegment", "\\utilde"});
    define(
        map, H::font_font, "font", 1, 0, kUntyped, kArgument | kMath,
        {"\\mathrm", "\\mathit", "\\mathbf", "\\mathnormal", "\\mathsfit", "\\mathbb", "\\mathcal",
         "\\mathfrak", "\\mathscr", "\\mathsf", "\\mathtt", "\\Bbb", "\\bold", "\\frak"});
    define(map, H::font_boldsymbol, "mclass", 1, 0, kUntyped, kMath, {"\\boldsymbol", "\\bm"});
    define(map, H::font_emph, "text", 1, 0, types({A::Text}), kText | kMath, {"\\emph"});
    define(map, H::font_old_font, "font", 0, 0, kUntyped, kText | kMath,
           {"\\rm", "\\sf", "\\tt", "\\bf", "\\it", "\\cal"});
    define(map, H::color_textcolor, "color", 2, 1, types({A::Raw, A::Color, A::Original}),
           kText | kMath, {"\\textcolor"});
    define(map, H::color_color, "color", 1, 1, types({A::Raw, A::Color}), kText | kMath,
           {"\\color"});
    define(map, H::color_colorbox, "enclose", 2, 0, types({A::Color, A::Text}), kText | kMath,
           {"\\colorbox"});
    define(map, H::color_fcolorbox, "enclose", 3, 0, types({A::Color, A::Color, A::Text}),
           kText | kMath, {"\\fcolorbox"});
    define(map, H::sizing_sizing, "sizing", 0, 0, kUntyped, kText | kMath,
           {"\\tiny", "\\sixptsize", "\\scriptsize", "\\footnotesize", "\\small", "\\normalsize",
            "\\large", "\\Large", "\\LARGE", "\\huge", "\\Huge"});
    define(map, H::delimsizing_delimsizing, "delimsizing", 1, 0, types({A::Primitive}), kMath,
           {"\\bigl", "\\Bigl", "\\biggl", "\\Biggl", "\\bigr", "\\Bigr", "\\biggr", "\\Biggr",
            "\\bigm", "\\Bigm", "\\biggm", "\\Biggm", "\\big", "\\Big", "\\bigg", "\\Bigg"});
    define(map, H::left_right_left, "leftright", 1, 0, kUntyped, kMath | kPrimitive, {"\\left"});
    define(map, H::left_right_right, "leftright-right", 1, 0, kUntyped, kMath | kPrimitive,
           {"\\right"});
    define(map, H::left_right_middle, "middle", 1, 0, kUntyped, kMath | kPrimitive, {"\\middle"});
    define(map, H::spacing_spacing, "spacing", 0, 0, kUntyped, kArgument | kText | kMath,
           {"\\quad", "\\qquad", "\\enspace", "\\thinspace", "\\medspace", "\\thickspace",
            "\\negthinspace", "\\negmedspace", "\\negthickspace", "\\nobreakspace"});
    define(map, H::spacing_hspace, "kern", 1, 0, types({A::Size}), kText | kMath, {"\\hspace"});
    define(map, H::spacing_spacing, "spacing", 0, 0, kUntyped, kText | kMath, {"\\hfill"});
    define(map, H::styling_styling, "styling", 0, 0, kUntyped, kArgument | kText | kMath,
           {"\\displaystyle", "\\textstyle", "\\scriptstyle", "\\scriptscriptstyle"});
    define(map, H::overline_overline, "overline", 1, 0, kUntyped, kMath, {"\\overline"});
    define(map, H::overline_underline, "underline", 1, 0, kUntyped, kText | kMath, {"\\underline"});
    define(map, H::kern_kern, "kern", 1, 0, types({A::Size}), kArgument | kText | kMath,
           {"\\kern", "\\mkern", "\\hskip", "\\mskip"});
    define(map, H::phantom_phantom, "phantom", 1, 0, kUntyped, kArgument | kText | kMath,
           {"\\phantom"});
    define(map, H::phantom_vphantom, "vphantom", 1, 0, kUntyped, kArgument | kText | kMath,
           {"\\vphantom"});
    define(map, H::phantom_smash, "smash", 1, 1, kUntyped, kArgument | kText | kMath, {"\\smash"});
    define(map, H::text_text, "text", 1, 0, types({A::Text}), kArgument | kText | kMath,
           {"\\text", "\\textrm", "\\textsf", "\\texttt", "\\textnormal", "\\textbf", "\\textit",
            "\\textmd", "\\textup", "\\textsl", "\\textsc"});
    define(map, H::cr_cr, "cr", 0, 0, kUntyped, kMath, {"\\\\", "\\newline"});
    define(map, H::relax_relax, "internal", 0, 0, kUntyped, kArgument | kText | kMath, {"\\relax"});
    define(map, H::environment_begin_end, "environment", 1, 0, types({A::Text}),
           kArgument | kText | kMath, {"\\begin", "\\end"});
    define(map, H::environment_hline, "text", 0, 0, kUntyped, kText | kMath,
           {"\\hline", "\\hdashline"});
    define(map, H::mclass_mclass, "mclass", 1, 0, kUntyped, kMath | kPrimitive,
           {"\\mathord", "\\mathbin", "\\mathrel", "\\mathopen", "\\mathclose", "\\mathpunct",
            "\\mathinner"});
    define(map, H::mclass_stackrel, "mclass", 2, 0, kUntyped, kMath,
           {"\\stackrel", "\\overset", "\\underset"});
    define(map, H::mclass_binrel, "mclass", 2, 0, kUntyped, kMath, {"\\@binrel"});
    define(map, H::operatorname_operatorname, "operatorname", 1, 0, kUntyped, kMath,
           {"\\operatorname@", "\\operatornamewithlimits"});
    define(map, H::horiz_brace_horiz_brace, "horizBrace", 1, 0, kUntyped, kMath,
           {"\\overbrace", "\\underbrace", "\\overbracket", "\\underbracket"});
    define(map, H::arrow_arrow, "xArrow", 1, 1, kUntyped, kMath,
           {"\\xleftarrow",        "\\xrightarrow",        "\\xLeftarrow",
            "\\xRightarrow",       "\\xleftrightarrow",    "\\xLeftrightarrow",
            "\\xhookleftarrow",    "\\xhookrightarrow",    "\\xmapsto",
            "\\xrightharpoondown", "\\xrightharpoonup",    "\\xleftharpoondown",
            "\\xleftharpoonup",    "\\xrightleftharpoons", "\\xleftrightharpoons",
            "\\xlongequal",        "\\xtwoheadrightarrow", "\\xtwoheadleftarrow",
            "\\xtofrom",           "\\xrightleftarrows",   "\\xrightequilibrium",
            "\\xleftequilibrium"});
    define(map, H::enclose_fbox, "enclose", 1, 0, types({A::Hbox}), kText | kMath, {"\\fbox"});
    define(map, H::enclose_cancel, "enclose", 1, 0, kUntyped, kMath,
           {"\\cancel", "\\bcancel", "\\xcancel", "\\phase", "\\slashed", "\\centernot"});
    define(map, H::enclose_cancel, "enclose", 1, 0, kUntyped, kText | kMath, {"\\sout"});
    define(map, H::enclose_angl, "enclose", 1, 0, types({A::Hbox}), kMath, {"\\angl"});
    define(map, H::rule_rule, "rule", 2, 1, types({A::Size, A::Size, A::Size}), kText | kMath,
           {"\\rule"});
    define(map, H::href_href, "href", 2, 0, types({A::Url, A::Original}), kText | kMath,
           {"\\href"});
    define(map, H::href_url, "href", 1, 0, types({A::Url}), kText | kMath, {"\\url"});
    define(map, H::hbox_hbox, "hbox", 1, 0, types({A::Text}), kText | kMath | kPrimitive,
           {"\\hbox"});
    define(map, H::lap_lap, "lap", 1, 0, kUntyped, kText | kMath,
           {"\\mathllap", "\\mathrlap", "\\mathclap"});
    define(map, H::raisebox_raisebox, "raisebox", 2, 0, types({A::Size, A::Hbox}), kText | kMath,
           {"\\raisebox"});
    define(map, H::vcenter_vcenter, "vcenter", 1, 0, types({A::Original}), kMath, {"\\vcenter"});
    define(map, H::pmb_pmb, "pmb", 1, 0, kUntyped, kText | kMath, {"\\pmb"});
    define(map, H::mathchoice_mathchoice, "mathchoice", 4, 0, kUntyped, kMath | kPrimitive,
           {"\\mathchoice"});
    define(map, H::def_prefix, "internal", 0, 0, kUntyped, kText | kMath,
           {"\\global", "\\long", "\\\\globallong"});
    define(map, H::def_def, "internal", 0, 0, kUntyped, kText | kMath | kPrimitive,
           {"\\def", "\\gdef", "\\edef", "\\xdef"});
    define(map, H::def_let, "internal", 0, 0, kUntyped, kText | kMath | kPrimitive,
           {"\\let", "\\\\globallet"});
    define(map, H::def_futurelet, "internal", 0, 0, kUntyped, kText | kMath | kPrimitive,
           {"\\futurelet", "\\\\globalfuture"});
    define(map, H::htmlmathml_htmlmathml, "htmlmathml", 2, 0, kUntyped, kText | kMath,
           {"\\html@mathml"});
    define(map, H::htmlmathml_htmlstyle, "html", 2, 0, types({A::Raw, A::Original}), kText | kMath,
           {"\\htmlStyle"});
    define(map, H::char_cmd_at_char, "textord", 1, 0, kUntyped, kText | kMath, {"\\@char"});
    define(map, H::math_math_switch, "styling", 0, 0, kUntyped, kText, {"\\(", "$"});
    define(map, H::math_math_close, "text", 0, 0, kUntyped, kText, {"\\)", "\\]"});
    define(map, H::tag_tag, "tag", 0, 0, kUntyped, kArgument | kMath | kPrimitive, {"\\tag"});
    define(map, H::nonumber_nonumber, "nonumber", 0, 0, kUntyped, kMath, {"\\nonumber", "\\notag"});
    define(map, H::bussproofs_fcenter, "internal", 0, 0, kUntyped, kArgument | kText | kMath,
           {"\\fCenter"});
    return map;
}

const FunctionMap& functions() {
    static const FunctionMap map = build_functions();
    return map;
}

// Which bytes some command name starts with. Most tokens a formula holds are letters, digits
// and operators that start no name, and they are refused without hashing.
using FirstBytes = std::array<bool, 256>;

FirstBytes build_first_bytes() {
    FirstBytes first{};
    for (const auto& [name, spec] : functions()) {
        if (!name.empty()) first[static_cast<unsigned char>(name.front())] = true;
    }
    return first;
}

const FirstBytes& first_bytes() {
    static const FirstBytes first = build_first_bytes();
    return first;
}

}  // namespace

void define_function_full(FunctionMap& map, std::initializer_list<std::string_view> names,
                          const FunctionSpec& spec) {
    for (std::string_view name : names) map.insert_or_assign(name, spec);
}

FunctionHandler handler_for(HandlerId id) {
    FunctionHandler bound = kHandlerSlots[static_cast<std::size_t>(id)].function;
    return bound != nullptr ? bound : &missing_handler;
}

std::string_view handler_name(HandlerId id) {
    return kHandlerSlots[static_cast<std::size_t>(id)].name;
}

std::expected<ParseNode, ParseError> missing_handler(
    FunctionContext& context, std::vector<ParseNode> /*args*/,
    std::vector<std::optional<ParseNode>> /*optional_args*/) {
    return std::unexpected(
        ParseError::msg(fmt::format("No function handler for {}", context.func_name)));
}

const FunctionSpec* FunctionTable::find(std::string_view name) const {
    if (!name.empty() && !first_bytes()[static_cast<unsigned char>(name.front())]) return nullptr;
    const FunctionMap& map = functions();
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

std::size_t FunctionTable::size() const {
    return functions().size();
}

FunctionMap::const_iterator FunctionTable::begin() const {
    return functions().begin();
}

FunctionMap::const_iterator FunctionTable::end() const {
    return functions().end();
}

}  // namespace morva_parser::functions
