// Big operators and operator names: \sum, \int and their kin, the Unicode operator characters,
// \sin, \lim and their kin, and \mathop.

#include <array>

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::op {

using namespace parse_node;

namespace {

// Pairs an operator character with the command it is written as. Both views refer to the string
// literals in kOperatorChars, so they outlive any node built from them.
struct OperatorChar {
    std::string_view character;
    std::string_view command;
};

// The operator characters and the commands they are written as.
constexpr std::array<OperatorChar, 18> kOperatorChars = {{
    {"\u220F", "\\prod"},
    {"\u2210", "\\coprod"},
    {"\u2211", "\\sum"},
    {"\u22C0", "\\bigwedge"},
    {"\u22C1", "\\bigvee"},
    {"\u22C2", "\\bigcap"},
    {"\u22C3", "\\bigcup"},
    {"\u2A00", "\\bigodot"},
    {"\u2A01", "\\bigoplus"},
    {"\u2A02", "\\bigotimes"},
    {"\u2A04", "\\biguplus"},
    {"\u2A06", "\\bigsqcup"},
    {"\u222B", "\\int"},
    {"\u222C", "\\iint"},
    {"\u222D", "\\iiint"},
    {"\u222E", "\\oint"},
    {"\u222F", "\\oiint"},
    {"\u2230", "\\oiiint"},
}};

std::string command_of(std::string_view name) {
    for (const OperatorChar& entry : kOperatorChars) {
        if (entry.character == name) return std::string(entry.command);
    }
    return std::string(name);
}

// All four name handlers share this builder and differ only in the two flags. It leaves body
// unset, which is what sets these apart from \mathop.
ParseNode named_operator(const FunctionContext& context, bool limits, bool symbol) {
    Op op;
    op.limits = limits;
    op.symbol = symbol;
    // Only symbol operators go through the character table. Text operators such as "\\sin" keep
    // the command name the parser matched.
    op.name = symbol ? command_of(context.func_name) : context.func_name;
    return ParseNode(context.parser.mode, std::move(op));
}

// \sum \prod \bigcup ... and their characters: a symbol with limits
HandlerResult handle_op_symbol_limits(FunctionContext& context, Args&&, OptArgs&&) {
    return named_operator(context, true, true);
}

// \int \oint ... and their characters: a symbol with scripts beside it
HandlerResult handle_op_symbol_nolimits(FunctionContext& context, Args&&, OptArgs&&) {
    return named_operator(context, false, true);
}

// \lim \max \det ...: a name with limits
HandlerResult handle_op_text_limits(FunctionContext& context, Args&&, OptArgs&&) {
    return named_operator(context, true, false);
}

// \sin \log \exp ...: a name with scripts beside it
HandlerResult handle_op_text_nolimits(FunctionContext& context, Args&&, OptArgs&&) {
    return named_operator(context, false, false);
}

// \mathop{material}
HandlerResult handle_mathop(FunctionContext& context, Args&& args, OptArgs&&) {
    // Sets only body, from the first argument. Name, limits and symbol keep whatever Op gives them
    // by default.
    Op op;
    op.body = node_args::take_list(args, 0);
    return ParseNode(context.parser.mode, std::move(op));
}

}  // namespace

// Registers five rows. A character shares its row with the command it maps to, so both get the
// same handler and flags. The names are string literals, which the map's string_view keys require.
void register_functions(FunctionMap& map) {
    // \intop and \smallint have no character in kOperatorChars, so command_of leaves their names
    // as they are.
    define(map, {.kind = NodeKind::Op,
                 .names = {"\\coprod",   "\\bigvee",  "\\bigwedge", "\\biguplus", "\\bigcap",
                           "\\bigcup",   "\\intop",   "\\prod",     "\\sum",      "\\bigotimes",
                           "\\bigoplus", "\\bigodot", "\\bigsqcup", "\\smallint", "\u220F",
                           "\u2210",     "\u2211",    "\u22C0",     "\u22C1",     "\u22C2",
                           "\u22C3",     "\u2A00",    "\u2A01",     "\u2A02",     "\u2A04",
                           "\u2A06"},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_op_symbol_limits)});
    define(map,
           {.kind = NodeKind::Op,
            .names = {"\\arcsin", "\\arccos", "\\arctan", "\\arctg", "\\arcctg", "\\arg",  "\\ch",
                      "\\cos",    "\\cosec",  "\\cosh",   "\\cot",   "\\cotg",   "\\coth", "\\csc",
                      "\\ctg",    "\\cth",    "\\deg",    "\\dim",   "\\exp",    "\\hom",  "\\ker",
                      "\\lg",     "\\ln",     "\\log",    "\\sec",   "\\sin",    "\\sinh", "\\sh",
                      "\\tan",    "\\tanh",   "\\tg",     "\\th"},
            .flags = kMath,
            .handler = MORVA_HANDLER(handle_op_text_nolimits)});
    // These names keep their text but take limits, unlike the row above.
    define(map, {.kind = NodeKind::Op,
                 .names = {"\\det", "\\gcd", "\\inf", "\\lim", "\\max", "\\min", "\\Pr", "\\sup"},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_op_text_limits)});
    // This is the only operator row with kArgument, so only the integrals may stand where an
    // argument is read.
    define(map, {.kind = NodeKind::Op,
                 .names = {"\\int", "\\iint", "\\iiint", "\\oint", "\\oiint", "\\oiiint", "\u222B",
                           "\u222C", "\u222D", "\u222E", "\u222F", "\u2230"},
                 .flags = kArgument | kMath,
                 .handler = MORVA_HANDLER(handle_op_symbol_nolimits)});
    // The one argument is parsed by the parser before the handler runs. kPrimitive sets the spec's
    // primitive flag.
    define(map, {.kind = NodeKind::Op,
                 .names = {"\\mathop"},
                 .args = 1,
                 .flags = kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_mathop)});
}

}  // namespace morva_parser::functions::op
