// \tag: an equation's own label.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::tag {

using namespace parse_node;

namespace {

// \tag{label} (drawn in parentheses) and \tag*{label} (drawn as written). The label is read in
// text mode; the node stands at the end of an array row, which takes it as the row's tag.
HandlerResult handle_tag(FunctionContext& context, Args&&, OptArgs&&) {
    parser::Parser& parser = context.parser;
    if (!parser.display) return error::fail("\\tag works only in display equations");
    parser.expander.consume_spaces();
    const bool starred = parser.expander.future().text == "*";
    if (starred) parser.expander.pop_token();

    // At the end of the input there is no argument to read.
    parser.expander.consume_spaces();
    if (parser.expander.future().is_eof()) return error::fail("\\tag requires an argument");
    MORVA_TRY(group, parser.parse_argument_group(false, Mode::Text));
    if (!group) return error::fail("\\tag requires an argument");
    NodeList content;
    if (auto* ordgroup = group->as<OrdGroup>()) {
        content = std::move(ordgroup->body);
    } else {
        content.push_back(std::move(*group));
    }
    if (!starred) {
        content.insert(content.begin(), ParseNode(Mode::Math, MathOrd{"("}));
        content.emplace_back(Mode::Math, MathOrd{")"});
    }
    return ParseNode(parser.mode, Tag{NodeList(), std::move(content)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Tag,
                 .names = {"\\tag"},
                 .flags = kArgument | kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_tag)});
}

}  // namespace morva_parser::functions::tag
