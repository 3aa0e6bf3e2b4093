// Atom classes: \mathord, \mathbin ... \mathinner, \stackrel, \overset, \underset and the
// internal \@binrel.

#include <algorithm>

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::mclass {

using namespace parse_node;
using node_args::as_list;
using node_args::take;
using node_args::take_list;

namespace {

bool is_character_box(const NodeList& body) {
    return body.size() == 1 && node_args::symbol_text(body.front()) != nullptr;
}

NodeList list_of(ParseNode node) {
    NodeList list;
    list.push_back(std::move(node));
    return list;
}

// \mathord \mathbin \mathrel \mathopen \mathclose \mathpunct \mathinner
HandlerResult handle_mclass(FunctionContext& context, Args&& args, OptArgs&&) {
    // \mathbin -> mbin, \mathclose -> mclose
    std::string_view name = context.func_name;
    name.remove_prefix(std::min<std::size_t>(5, name.size()));
    std::string mclass = "m";
    mclass += name;
    NodeList body = take_list(args, 0);
    const bool character_box = is_character_box(body);
    return ParseNode(context.parser.mode,
                     MClass{std::move(mclass), std::move(body), character_box});
}

// \stackrel{over}{base} \overset{over}{base} \underset{under}{base}. The base becomes an operator
// with limits, so that the shifted material sits above or below it; \overset and \underset keep the
// class of their base, \stackrel is always a relation.
HandlerResult handle_stackrel(FunctionContext& context, Args&& args, OptArgs&&) {
    const Mode mode = context.parser.mode;
    const std::string_view name = context.func_name;
    ParseNode shifted = take(args, 0);
    ParseNode base = take(args, 1);
    std::string mclass = name == "\\stackrel" ? "mrel" : node_args::binrel_class(base);

    Op op;
    op.limits = true;
    op.alwaysHandleSupSub = true;
    op.suppressBaseShift = name != "\\stackrel";
    op.body = as_list(std::move(base));

    SupSub supsub;
    supsub.base.emplace(ParseNode(mode, std::move(op)));
    (name == "\\underset" ? supsub.sub : supsub.sup).emplace(std::move(shifted));
    return ParseNode(mode,
                     MClass{std::move(mclass), list_of(ParseNode(mode, std::move(supsub))), false});
}

// \@binrel{class from}{material}
HandlerResult handle_binrel(FunctionContext& context, Args&& args, OptArgs&&) {
    std::string mclass = node_args::binrel_class(take(args, 0));
    return ParseNode(context.parser.mode, MClass{std::move(mclass), take_list(args, 1), false});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::MClass,
                 .names = {"\\mathord", "\\mathbin", "\\mathrel", "\\mathopen", "\\mathclose",
                           "\\mathpunct", "\\mathinner"},
                 .args = 1,
                 .flags = kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_mclass)});
    define(map, {.kind = NodeKind::MClass,
                 .names = {"\\stackrel", "\\overset", "\\underset"},
                 .args = 2,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_stackrel)});
    define(map, {.kind = NodeKind::MClass,
                 .names = {"\\@binrel"},
                 .args = 2,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_binrel)});
}

}  // namespace morva_parser::functions::mclass
