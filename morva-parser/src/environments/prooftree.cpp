// prooftree: natural-deduction proof trees in the bussproofs notation. Axioms are pushed onto
// a stack, each inference pops its premises and pushes what it derives, and the body must end
// with exactly one tree on the stack.

#include <fmt/core.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "morva-parser/src/environments/registry.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::environments::prooftree {

namespace {

namespace pn = parse_node;
using pn::ProofBranch;
using pn::ProofLineStyle;

struct Inference {
    std::string_view name;
    std::size_t premises;
};

constexpr Inference INFERENCES[] = {
    {"\\UnaryInfC", 1},      {"\\UnaryInf", 1},      {"\\UIC", 1},
    {"\\BinaryInfC", 2},     {"\\BinaryInf", 2},     {"\\BIC", 2},
    {"\\TrinaryInfC", 3},    {"\\TrinaryInf", 3},    {"\\TIC", 3},
    {"\\QuaternaryInfC", 4}, {"\\QuaternaryInf", 4}, {"\\QuinaryInfC", 5},
    {"\\QuinaryInf", 5},
};

// Whether the argument that scan_argument has put on the stack, above its "EOF", holds a "$"
// outside every group of its own.
bool holds_dollar_at_outer_level(const macro_expander::MacroExpander& expander) {
    std::size_t depth = 0;
    for (auto token = expander.stack.rbegin(); token != expander.stack.rend(); ++token) {
        if (token->is_eof()) break;
        if (token->is("{")) ++depth;
        if (token->is("}") && depth > 0) --depth;
        if (token->is("$") && depth == 0) return true;
    }
    return false;
}

// How many premises the inference command takes (1 to 5); none for any other text.
std::optional<std::size_t> proof_command_arity(std::string_view command) {
    for (const auto& inference : INFERENCES) {
        if (inference.name == command) return inference.premises;
    }
    return std::nullopt;
}

// The one argument of a body command, read in the current mode: a group's children, or a
// one-node list for an argument without braces.
error::Result<pn::NodeList> parse_prooftree_arg(parser::Parser& parser, std::string_view command) {
    const auto missing = [command] {
        return error::fail(fmt::format("Expected argument for {}", command));
    };
    // The end of the input or of the body cannot be an argument: say what is missing rather
    // than how reading the \end as one failed.
    parser.expander.consume_spaces();
    const morva_lexer::token::Token& next = parser.expander.future();
    if (next.is_eof() || next.is("\\end")) return missing();
    MORVA_TRY(arg, parser.expander.scan_argument(false));
    if (!arg) return missing();
    // As in bussproofs, an argument written as text with its math between dollars is read as
    // text; one without a dollar is math.
    const std::optional<pn::Mode> mode = holds_dollar_at_outer_level(parser.expander)
                                             ? std::optional<pn::Mode>(pn::Mode::Text)
                                             : std::nullopt;
    MORVA_TRY(group, parser.parse_scanned_group(arg->loc, mode));
    if (!group) return missing();
    if (auto* ordgroup = group->as<pn::OrdGroup>()) return std::move(ordgroup->body);
    pn::NodeList single;
    single.push_back(std::move(*group));
    return single;
}

// What a body command other than an inference does.
enum class Action : std::uint8_t {
    Axiom,
    LeftLabel,
    RightLabel,
    LineStyle,        // for the next inference
    AlwaysLineStyle,  // for the next inference and, by default, every later one
    RootAtTop,        // for the next inference
    AlwaysRootAtTop,  // for the next inference and, by default, every later one
};

struct BodyCommand {
    std::string_view name;
    Action action;
    ProofLineStyle style = ProofLineStyle::Solid;
    bool root_at_top = false;
};

constexpr BodyCommand BODY_COMMANDS[] = {
    {"\\AxiomC", Action::Axiom},
    {"\\AXC", Action::Axiom},
    {"\\Axiom", Action::Axiom},
    {"\\LeftLabel", Action::LeftLabel},
    {"\\LL", Action::LeftLabel},
    {"\\RightLabel", Action::RightLabel},
    {"\\RL", Action::RightLabel},
    {"\\noLine", Action::LineStyle, ProofLineStyle::None},
    {"\\singleLine", Action::LineStyle, ProofLineStyle::Solid},
    {"\\solidLine", Action::LineStyle, ProofLineStyle::Solid},
    {"\\dashedLine", Action::LineStyle, ProofLineStyle::Dashed},
    {"\\rootAtTop", Action::RootAtTop, ProofLineStyle::Solid, true},
    {"\\rootAtBottom", Action::RootAtTop, ProofLineStyle::Solid, false},
    {"\\alwaysNoLine", Action::AlwaysLineStyle, ProofLineStyle::None},
    {"\\alwaysSingleLine", Action::AlwaysLineStyle, ProofLineStyle::Solid},
    {"\\alwaysSolidLine", Action::AlwaysLineStyle, ProofLineStyle::Solid},
    {"\\alwaysDashedLine", Action::AlwaysLineStyle, ProofLineStyle::Dashed},
    {"\\alwaysRootAtTop", Action::AlwaysRootAtTop, ProofLineStyle::Solid, true},
    {"\\alwaysRootAtBottom", Action::AlwaysRootAtTop, ProofLineStyle::Solid, false},
};

const BodyCommand* find_body_command(std::string_view name) {
    for (const BodyCommand& command : BODY_COMMANDS) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

std::uint64_t nesting_depth(const pn::NodeList& nodes) {
    return stack_safety::analyze_nodes(nodes).depth;
}

// The proof stack and the settings waiting for the next inference.
class ProofBuilder {
  public:
    explicit ProofBuilder(parser::Parser& parser) : parser_(parser) {}

    error::Status apply(std::string_view command) {
        if (const auto premises = proof_command_arity(command)) return infer(command, *premises);
        const BodyCommand* body_command = find_body_command(command);
        if (!body_command) {
            return error::fail(fmt::format(
                "{} valid only as a supported bussproofs command within prooftree", command));
        }
        return apply(*body_command);
    }

    error::Result<ParseNode> finish() {
        const bool labels_pending = left_label_ || right_label_;
        if (stack_.size() == 1 && !labels_pending) {
            return ParseNode(parser_.mode, pn::ProofTree{std::move(stack_.front().branch)});
        }
        if (stack_.size() == 1) {
            return error::fail(
                "prooftree has a \\LeftLabel or \\RightLabel without a following inference "
                "command");
        }
        return error::fail(
            fmt::format("prooftree ended with {} proof stack item(s), expected 1", stack_.size()));
    }

  private:
    // A branch and the nesting it brings, kept so that an inference measures only its direct
    // premises rather than walking their subtrees again.
    struct Entry {
        ProofBranch branch;
        std::uint64_t weight = 0;
    };

    error::Status apply(const BodyCommand& command) {
        switch (command.action) {
            case Action::Axiom:
                return axiom(command.name);
            case Action::LeftLabel:
                return read_label(command.name, left_label_);
            case Action::RightLabel:
                return read_label(command.name, right_label_);
            case Action::AlwaysLineStyle:
                default_line_style_ = command.style;
                [[fallthrough]];
            case Action::LineStyle:
                line_style_ = command.style;
                return {};
            case Action::AlwaysRootAtTop:
                default_root_at_top_ = command.root_at_top;
                [[fallthrough]];
            case Action::RootAtTop:
                root_at_top_ = command.root_at_top;
                return {};
        }
        return {};
    }

    error::Status read_label(std::string_view command, std::optional<pn::NodeList>& label) {
        MORVA_TRY(nodes, parse_prooftree_arg(parser_, command));
        label = std::move(nodes);
        return {};
    }

    error::Status axiom(std::string_view command) {
        MORVA_TRY(conclusion, parse_prooftree_arg(parser_, command));
        const std::uint64_t weight = saturating_add(nesting_depth(conclusion), 1);
        MORVA_TRY_STATUS(check_depth(weight));
        ProofBranch branch;
        branch.conclusion = std::move(conclusion);
        branch.lineStyle = ProofLineStyle::None;
        stack_.push_back(Entry{std::move(branch), weight});
        return {};
    }

    error::Status infer(std::string_view command, std::size_t premises) {
        if (stack_.size() < premises) {
            return error::fail(fmt::format("{} needs {} premise(s), but only {} available", command,
                                           premises, stack_.size()));
        }
        MORVA_TRY(conclusion, parse_prooftree_arg(parser_, command));
        const auto first = stack_.end() - static_cast<std::ptrdiff_t>(premises);
        std::uint64_t deepest = nesting_depth(conclusion);
        for (const auto& label : {&left_label_, &right_label_}) {
            if (*label) deepest = std::max(deepest, nesting_depth(**label));
        }
        for (auto it = first; it != stack_.end(); ++it) deepest = std::max(deepest, it->weight);
        const std::uint64_t weight = saturating_add(deepest, 1);
        MORVA_TRY_STATUS(check_depth(weight));

        ProofBranch branch;
        branch.conclusion = std::move(conclusion);
        for (auto it = first; it != stack_.end(); ++it) {
            branch.premises.push_back(std::move(it->branch));
        }
        stack_.erase(first, stack_.end());
        branch.leftLabel = std::exchange(left_label_, std::nullopt);
        branch.rightLabel = std::exchange(right_label_, std::nullopt);
        branch.lineStyle = std::exchange(line_style_, default_line_style_);
        branch.rootAtTop = std::exchange(root_at_top_, default_root_at_top_);
        stack_.push_back(Entry{std::move(branch), weight});
        return {};
    }

    // A tree nested deeper than the parse may recurse would exhaust the layout, which walks
    // it recursively.
    error::Status check_depth(std::uint64_t weight) const {
        const stack_safety::DepthState& depth = *parser_.depth;
        if (saturating_add(depth.depth(), weight) > depth.limit()) {
            return error::fail(stack_safety::kRecursionLimitMessage);
        }
        return {};
    }

    parser::Parser& parser_;
    std::vector<Entry> stack_;
    std::optional<pn::NodeList> left_label_;
    std::optional<pn::NodeList> right_label_;
    ProofLineStyle line_style_ = ProofLineStyle::Solid;
    ProofLineStyle default_line_style_ = ProofLineStyle::Solid;
    bool root_at_top_ = false;
    bool default_root_at_top_ = false;
};

// Reads the body command by command up to its \end and returns the proofTree node.
Result<ParseNode> handle_prooftree(EnvContext& context, NodeList,
                                   std::vector<std::optional<ParseNode>>) {
    parser::Parser& parser = context.parser;
    ProofBuilder builder(parser);
    for (;;) {
        MORVA_TRY_STATUS(parser.consume_spaces());
        MORVA_TRY(token, parser.fetch());
        // The \end stays for \begin to check.
        if (token.is("\\end")) return builder.finish();
        parser.consume();
        MORVA_TRY_STATUS(builder.apply(token.text));
    }
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"prooftree"}, .handler = handle_prooftree});
}

}  // namespace morva_parser::environments::prooftree
