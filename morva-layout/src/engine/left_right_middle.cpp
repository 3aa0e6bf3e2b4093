// The search for the \middle delimiters of a \left..\right body. It follows each child in the
// style the layout gives it, so that a \mathchoice is searched in the branch that will be laid
// out, and it keeps its own work list: a deep tree costs memory, not stack.

#include <array>
#include <optional>
#include <type_traits>
#include <vector>

#include "morva-layout/src/engine/left_right.hpp"
#include "morva-parser/src/child_nodes.hpp"

namespace morva_layout::engine::middle_search {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

using CS = pn::ChildStyle;

// The branch of \mathchoice that a style lays out.
CS chosen_branch(MathStyle style) {
    switch (ms::size_index(style)) {
        case 0:
            return ms::is_display(style) ? CS::DisplayBranch : CS::TextBranch;
        case 1:
            return CS::ScriptBranch;
        default:
            return CS::ScriptScriptBranch;
    }
}

// The style a child is laid out in when its parent is laid out in `s`; none where it is not
// laid out in the parent's math list: a branch of \mathchoice that the style does not choose, a
// child set apart or unused. A stated style is the node's own (style_of_child).
std::optional<MathStyle> relative_style(CS child, MathStyle s) {
    switch (child) {
        case CS::Same:
            return s;
        case CS::Cramped:
            return ms::cramp(s);
        case CS::TextAtLeast:
            return ms::text_at_least(s);
        case CS::Sup:
            return ms::sup(s);
        case CS::Sub:
            return ms::sub(s);
        case CS::FracNum:
            return ms::frac_num(s);
        case CS::FracDen:
            return ms::frac_den(s);
        case CS::RootIndex:
            return ms::root_index(s);
        case CS::DisplayBranch:
        case CS::TextBranch:
        case CS::ScriptBranch:
        case CS::ScriptScriptBranch:
            if (chosen_branch(s) != child) return std::nullopt;
            return s;
        case CS::Stated:
        case CS::Apart:
        case CS::Unused:
            return std::nullopt;
    }
    return std::nullopt;
}

// The style the child described by Child is laid out in, when its parent `kind` is laid out
// in `s`.
template <class Child, class Kind>
std::optional<MathStyle> style_of_child(const Kind& kind, MathStyle s) {
    if constexpr (Child::style == CS::Stated) {
        return math_style_of(kind.style);
    } else {
        return relative_style(Child::style, s);
    }
}

struct Pending {
    const ParseNode* node;
    MathStyle style;
};

// A stack that holds its first entries in place, so that the search over a usual body does
// not allocate.
class PendingStack {
  public:
    bool empty() const { return size_ == 0 && overflow_.empty(); }
    void push(Pending p) {
        if (size_ < inline_.size() && overflow_.empty()) {
            inline_[size_++] = p;
        } else {
            overflow_.push_back(p);
        }
    }
    Pending pop() {
        if (!overflow_.empty()) {
            const Pending p = overflow_.back();
            overflow_.pop_back();
            return p;
        }
        return inline_[--size_];
    }

  private:
    // Left uninitialised: an entry is read only after it was pushed, and clearing them all
    // would cost the search over a usual body more than the search itself.
    std::array<Pending, 32> inline_;
    std::size_t size_ = 0;
    std::vector<Pending> overflow_;
};

class MiddleSearch {
  public:
    // True as soon as a \middle is met; the rest of the tree is then left unvisited.
    bool found_in(const NodeList& nodes, MathStyle style) {
        if (enter_all(nodes, style)) return true;
        while (!pending_.empty()) {
            const Pending next = pending_.pop();
            if (enter_children(*next.node, next.style)) return true;
        }
        return false;
    }

  private:
    // Symbols hold nothing and are not kept for later. A group, and a styling around groups
    // (every cell of an array is one of these), is scanned at once instead of going through the
    // stack; only what its lists hold beyond symbols is kept for later. The scan goes two
    // levels deep at most, and the answer does not depend on the order of the visits.
    bool enter(const ParseNode* node, MathStyle style) {
        if (!node) return false;
        if (node->is<pn::Middle>()) return true;
        if (node->kind() <= pn::NodeKind::Spacing) return false;
        if (const auto* group = node->as<pn::OrdGroup>()) return keep_inner(group->body, style);
        if (const auto* styling = node->as<pn::Styling>()) {
            return enter_styled(styling->body, math_style_of(styling->style));
        }
        pending_.push({node, style});
        return false;
    }
    bool enter_styled(const NodeList& nodes, MathStyle style) {
        for (const ParseNode& node : nodes) {
            if (const auto* group = node.as<pn::OrdGroup>()) {
                if (keep_inner(group->body, style)) return true;
            } else if (keep(node, style)) {
                return true;
            }
        }
        return false;
    }
    bool keep_inner(const NodeList& nodes, MathStyle style) {
        for (const ParseNode& node : nodes) {
            if (keep(node, style)) return true;
        }
        return false;
    }
    bool keep(const ParseNode& node, MathStyle style) {
        if (node.is<pn::Middle>()) return true;
        if (node.kind() > pn::NodeKind::Spacing) pending_.push({&node, style});
        return false;
    }
    bool enter_all(const NodeList& nodes, MathStyle style) {
        for (const ParseNode& node : nodes) {
            if (enter(&node, style)) return true;
        }
        return false;
    }

    // The children the layout of `node` lays out in this group's math list, in the style it
    // gives each; a nested \left..\right has \middle delimiters of its own and is not entered.
    bool enter_children(const ParseNode& node, MathStyle s) {
        if (node.is<pn::LeftRight>()) return false;
        return node.visit([&](const auto& kind) { return enter_described(kind, s); });
    }
    template <class Kind>
    bool enter_described(const Kind& kind, MathStyle s) {
        return pn::any_child<Kind>([&](const auto& child) {
            using Child = std::remove_cvref_t<decltype(child)>;
            // Never searched, so never taken apart into runs (a proof tree's branches are none).
            if constexpr (Child::style == CS::Apart || Child::style == CS::Unused) {
                return false;
            } else {
                const std::optional<MathStyle> style = style_of_child<Child>(kind, s);
                return style &&
                       pn::any_run(
                           kind.*Child::member,
                           [&](const ParseNode& n) { return enter(&n, *style); },
                           [&](const NodeList& nodes) { return enter_all(nodes, *style); });
            }
        });
    }

    PendingStack pending_;
};

}  // namespace
}  // namespace morva_layout::engine::middle_search

namespace morva_layout::engine {

bool body_contains_middle(const NodeList& body, MathStyle style) {
    // Default-initialised, not value-initialised (`MiddleSearch()`), which would clear its stack.
    middle_search::MiddleSearch search;
    return search.found_in(body, style);
}

}  // namespace morva_layout::engine
