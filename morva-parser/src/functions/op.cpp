#include "morva-parser/src/functions/op.hpp"

namespace morva_parser::functions::op {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"op::handle_op_symbol_limits"}, "op", 0, 0, kUntyped, kMath,
           {"\\coprod",   "\\bigvee",   "\\bigwedge", "\\biguplus",  "\\bigcap",   "\\bigcup",
            "\\intop",    "\\prod",     "\\sum",      "\\bigotimes", "\\bigoplus", "\\bigodot",
            "\\bigsqcup", "\\smallint", "\u220F",     "\u2210",      "\u2211",     "\u22C0",
            "\u22C1",     "\u22C2",     "\u22C3",     "\u2A00",      "\u2A01",     "\u2A02",
            "\u2A04",     "\u2A06"});
    define(map, {"op::handle_op_text_nolimits"}, "op", 0, 0, kUntyped, kMath,
           {"\\arcsin", "\\arccos", "\\arctan", "\\arctg", "\\arcctg", "\\arg",  "\\ch",  "\\cos",
            "\\cosec",  "\\cosh",   "\\cot",    "\\cotg",  "\\coth",   "\\csc",  "\\ctg", "\\cth",
            "\\deg",    "\\dim",    "\\exp",    "\\hom",   "\\ker",    "\\lg",   "\\ln",  "\\log",
            "\\sec",    "\\sin",    "\\sinh",   "\\sh",    "\\tan",    "\\tanh", "\\tg",  "\\th"});
    define(map, {"op::handle_op_text_limits"}, "op", 0, 0, kUntyped, kMath,
           {"\\det", "\\gcd", "\\inf", "\\lim", "\\max", "\\min", "\\Pr", "\\sup"});
    define(map, {"op::handle_op_symbol_nolimits"}, "op", 0, 0, kUntyped, kArgument | kMath,
           {"\\int", "\\iint", "\\iiint", "\\oint", "\\oiint", "\\oiiint", "\u222B", "\u222C",
            "\u222D", "\u222E", "\u222F", "\u2230"});
    define(map, {"op::handle_mathop"}, "op", 1, 0, kUntyped, kMath | kPrimitive, {"\\mathop"});
}

}  // namespace morva_parser::functions::op
