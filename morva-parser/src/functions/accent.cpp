#include "morva-parser/src/functions/accent.hpp"

namespace morva_parser::functions::accent {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"accent::handle_accent"}, "accent", 1, 0, kUntyped, kMath,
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
    define(map, {"accent::handle_text_accent"}, "accent", 1, 0, types({A::Primitive}),
           kText | kMath,
           {"\\'", "\\`", "\\^", "\\~", "\\=", "\\u", "\\.", "\\\"", "\\c", "\\r", "\\H", "\\v",
            "\\textcircled"});
    define(map, {"accent::handle_accent_under"}, "accentUnder", 1, 0, kUntyped, kMath,
           {"\\underleftarrow", "\\underrightarrow", "\\underleftrightarrow", "\\undergroup",
            "\\underlinesegment", "\\utilde"});
}

}  // namespace morva_parser::functions::accent
