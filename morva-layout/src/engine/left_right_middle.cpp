// The search for the \middle delimiters of a \left..\right body. It follows each child in the
// style the layout gives it, so that a \mathchoice is searched in the branch that will be laid
// out, and it keeps its own work list: a deep tree costs memory, not stack.

#include <array>
#include <vector>

#include "morva-layout/src/engine/left_right.hpp"

namespace morva_layout::engine::middle_search {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

const NodeList& chosen_branch(const pn::MathChoice& choice, MathStyle style) {
    switch (ms::size_index(style)) {
        case 0:
            return ms::is_display(style) ? choice.display : choice.text;
        case 1:
            return choice.script;
        default:
            return choice.scriptscript;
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
    std::array<Pending, 32> inline_{};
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

    // The children the layout of `node` lays out for this group; a nested \left..\right has
    // \middle delimiters of its own and is not entered, nor are tags, diagram labels and
    // proof trees.
    bool enter_children(const ParseNode& node, MathStyle s) {
        using K = pn::NodeKind;
        const MathStyle text = ms::text_at_least(s);
        switch (node.kind()) {
            case K::OrdGroup:
                return enter_all(node.as<pn::OrdGroup>()->body, s);
            case K::SupSub: {
                const auto& n = *node.as<pn::SupSub>();
                return enter(n.base.get(), s) || enter(n.sup.get(), ms::sup(s)) ||
                       enter(n.sub.get(), ms::sub(s));
            }
            case K::GenFrac: {
                const auto& n = *node.as<pn::GenFrac>();
                return enter(n.numer.get(), ms::frac_num(s)) ||
                       enter(n.denom.get(), ms::frac_den(s));
            }
            case K::Sqrt: {
                const auto& n = *node.as<pn::Sqrt>();
                return enter(n.body.get(), ms::cramp(s)) || enter(n.index.get(), ms::root_index(s));
            }
            case K::Accent:
                return enter(node.as<pn::Accent>()->base.get(), ms::cramp(s));
            case K::AccentUnder:
                return enter(node.as<pn::AccentUnder>()->base.get(), s);
            case K::Op: {
                const auto& body = node.as<pn::Op>()->body;
                return body && enter_all(*body, s);
            }
            case K::OperatorName:
                return enter_all(node.as<pn::OperatorName>()->body, s);
            case K::Font:
                return enter(node.as<pn::Font>()->body.get(), s);
            case K::Text:
                return enter_all(node.as<pn::Text>()->body, text);
            case K::Sizing:
                return enter_all(node.as<pn::Sizing>()->body, text);
            case K::Color:
                return enter_all(node.as<pn::Color>()->body, s);
            case K::Styling: {
                const auto& n = *node.as<pn::Styling>();
                return enter_all(n.body, math_style_of(n.style));
            }
            case K::Overline:
                return enter(node.as<pn::Overline>()->body.get(), ms::cramp(s));
            case K::Underline:
                return enter(node.as<pn::Underline>()->body.get(), s);
            case K::Phantom:
                return enter_all(node.as<pn::Phantom>()->body, s);
            case K::VPhantom:
                return enter(node.as<pn::VPhantom>()->body.get(), s);
            case K::Smash:
                return enter(node.as<pn::Smash>()->body.get(), s);
            case K::MClass:
                return enter_all(node.as<pn::MClass>()->body, s);
            case K::Array:
                for (const NodeList& row : node.as<pn::Array>()->body) {
                    if (enter_all(row, s)) return true;
                }
                return false;
            case K::Href:
                return enter_all(node.as<pn::Href>()->body, s);
            case K::HorizBrace:
                return enter(node.as<pn::HorizBrace>()->base.get(), s);
            case K::Enclose:
                return enter(node.as<pn::Enclose>()->body.get(), s);
            case K::Lap:
                return enter(node.as<pn::Lap>()->body.get(), s);
            case K::MathChoice:
                return enter_all(chosen_branch(*node.as<pn::MathChoice>(), s), s);
            case K::RaiseBox:
                return enter(node.as<pn::RaiseBox>()->body.get(), s);
            case K::VCenter:
                return enter(node.as<pn::VCenter>()->body.get(), s);
            case K::XArrow: {
                const auto& n = *node.as<pn::XArrow>();
                return enter(n.body.get(), ms::sup(s)) || enter(n.below.get(), ms::sub(s));
            }
            case K::Pmb:
                return enter_all(node.as<pn::Pmb>()->body, s);
            case K::Html:
                return enter_all(node.as<pn::Html>()->body, s);
            case K::HtmlMathMl:
                return enter_all(node.as<pn::HtmlMathMl>()->html, s);
            case K::CdArrow: {
                const auto& n = *node.as<pn::CdArrow>();
                return enter(n.label_above.get(), ms::sup(s)) ||
                       enter(n.label_below.get(), ms::sup(s));
            }
            default:
                return false;
        }
    }

    PendingStack pending_;
};

}  // namespace
}  // namespace morva_layout::engine::middle_search

namespace morva_layout::engine {

bool body_contains_middle(const NodeList& body, MathStyle style) {
    return middle_search::MiddleSearch().found_in(body, style);
}

}  // namespace morva_layout::engine
