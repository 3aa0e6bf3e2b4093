// Lists of nodes: lines, atom classes, binary-operator demotion and inter-atom spacing; and
// groups, which are laid out as lists.

#include "morva-layout/src/engine/expression.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/hbox.hpp"
#include "morva-types/src/block_store.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

using C = MathClass;
using SpacingTable = std::array<std::array<std::uint8_t, 8>, 8>;

// Spaces in mu between a left atom (row) and a right atom (column), in the order Ord, Op, Bin,
// Rel, Open, Close, Punct, Inner. 3 is a thin, 4 a medium and 5 a thick space.
constexpr SpacingTable ATOM_SPACING{{
    {0, 3, 4, 5, 0, 0, 0, 3},
    {3, 3, 0, 5, 0, 0, 0, 3},
    {4, 4, 0, 0, 4, 0, 0, 4},
    {5, 5, 0, 0, 5, 0, 0, 5},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 4, 5, 0, 0, 0, 3},
    {3, 3, 0, 5, 3, 3, 3, 3},
    {3, 3, 4, 5, 3, 0, 3, 3},
}};

// Script styles keep only the thin spaces around operators.
constexpr SpacingTable ATOM_SPACING_TIGHT{{
    {0, 3, 0, 0, 0, 0, 0, 0},
    {3, 3, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0},
}};

// Baseline-to-baseline distance of stacked lines: 12 pt.
constexpr double LINE_SKIP = 1.2000000000000002;
constexpr double MIN_LINE_KERN = 0.1;

// The nodes as one line; with `spacing`, as stacked lines when they hold a line break, which
// the other callers have ruled out.
LayoutBox layout_line(std::span<const ParseNode> nodes, const ScopedOptions& options, bool spacing,
                      bool breakable = false);

LayoutBox layout_lines(std::span<const ParseNode> nodes, const ScopedOptions& options,
                       bool spacing) {
    std::vector<LayoutBox> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= nodes.size(); ++i) {
        if (i == nodes.size() || nodes[i].is<pn::Cr>()) {
            lines.push_back(layout_line(nodes.subspan(start, i - start), options, spacing));
            start = i + 1;
        }
    }

    double width = 0.0;
    double height = lines.front().height;
    std::vector<layout_box::VBoxChild> children;
    children.reserve(lines.size() * 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        width = std::max(width, lines[i].width);
        if (i > 0) {
            const double above = lines[i - 1].depth;
            const double kern = std::max(LINE_SKIP - above - lines[i].height, MIN_LINE_KERN);
            height += above + kern + lines[i].height;
            children.push_back(layout_box::VBoxChild::make_kern(kern));
        }
        children.push_back(layout_box::VBoxChild::make_box(std::move(lines[i])));
    }
    const double depth = std::get<layout_box::VBoxChild::Box>(children.back().value).box.depth;
    return make_box(BoxContent::VBox{std::move(children)}, width, height, depth, options.color);
}

}  // namespace

MathClass mclass_str_to_math_class(std::string_view text) {
    if (text == "mord") return C::Ord;
    if (text == "mop") return C::Op;
    if (text == "mbin") return C::Bin;
    if (text == "mrel") return C::Rel;
    if (text == "mopen") return C::Open;
    if (text == "mclose") return C::Close;
    if (text == "mpunct") return C::Punct;
    if (text == "minner") return C::Inner;
    return C::Ord;
}

namespace {

// A set of classes as bits, None taking the bit after the eight classes.
constexpr unsigned class_bit(MathClass c) {
    return 1u << (c == C::None ? 8u : static_cast<unsigned>(c));
}
// The classes after which, and those before which, a binary operator lacks an operand; None
// stands for the ends of the line as well as for spaces.
constexpr unsigned NO_OPERAND_BEFORE = class_bit(C::Op) | class_bit(C::Bin) | class_bit(C::Rel) |
                                       class_bit(C::Open) | class_bit(C::Punct) |
                                       class_bit(C::None);
constexpr unsigned NO_OPERAND_AFTER =
    class_bit(C::Rel) | class_bit(C::Close) | class_bit(C::Punct) | class_bit(C::None);

// The class a binary operator takes, given its neighbours' classes (None at the ends of the
// line): an operator without an operand on one side is an ordinary symbol. The test reads the
// classes before demotion, so one demotion never causes another.
MathClass demoted(MathClass before, MathClass c, MathClass after) {
    if (c != C::Bin) return c;
    if ((class_bit(before) & NO_OPERAND_BEFORE) || (class_bit(after) & NO_OPERAND_AFTER)) {
        return C::Ord;
    }
    return C::Bin;
}

// The class a node's family states for it; an atom's, the commonest asked, without the call
// through the table.
MathClass stated_class(const LayoutRoutines& families, const ParseNode& node) {
    if (const auto* atom = node.as<pn::Atom>()) return atom_family_class(atom->family);
    return families.atom_class(node);
}

}  // namespace

namespace {

// The spacing tables widened by a row and a column of zeros for the nodes that are spaced from
// nothing: those of no class (None) and, on the side of the \middle, a \middle's neighbours.
constexpr std::size_t UNSPACED = 8;
using WideSpacingTable = std::array<std::array<std::uint8_t, UNSPACED + 1>, UNSPACED + 1>;

constexpr WideSpacingTable widened(const SpacingTable& table) {
    WideSpacingTable wide{};
    for (std::size_t row = 0; row < UNSPACED; ++row) {
        for (std::size_t col = 0; col < UNSPACED; ++col) wide[row][col] = table[row][col];
    }
    return wide;
}
constexpr WideSpacingTable WIDE_ATOM_SPACING = widened(ATOM_SPACING);
constexpr WideSpacingTable WIDE_ATOM_SPACING_TIGHT = widened(ATOM_SPACING_TIGHT);

// The row or column of a class in a widened table.
std::size_t spacing_index(MathClass c) {
    return c == C::None ? UNSPACED : static_cast<std::size_t>(c);
}

// What spacing one line takes from its options, read once into locals: the stores to the gaps
// could otherwise alias them.
struct SpacingRules {
    const WideSpacingTable& table;
    double quad;
    double max_rel_mu;  // read only by the pass that caps the spaces next to relations

    explicit SpacingRules(const ScopedOptions& options)
        : table(ms::size_index(options.style) == 0 ? WIDE_ATOM_SPACING : WIDE_ATOM_SPACING_TIGHT),
          quad(constants(options.style).quad),
          max_rel_mu(options.max_rel_spacing_mu.value_or(0.0)) {}
};

// A line's nodes spaced one after the other, in a single pass: each node's class is found as
// the lookahead of the node before it, which its demotion needs, so that no class is stored and
// read back before it is spaced. The space before a node is looked up from the row of the last
// node that takes part in spacing, which is the unspaced row before the first such node and
// after a \middle, and from the node's own column, the unspaced one for a node of no class or a
// \middle; `cap_rel` caps the spaces next to a relation, apart from the common pass that has no
// cap. The line has at least one node.
template <bool cap_rel>
class LineSpacer {
  public:
    // A node's class after demotion (None for spaces and kerns), and the space before it in em,
    // 0 for none.
    struct Spaced {
        MathClass atom_class;
        double gap;
    };

    LineSpacer(std::span<const ParseNode> nodes, const SpacingRules& rules)
        : families_(layout_routines()),
          nodes_(nodes),
          rules_(rules),
          current_(stated_class(families_, nodes[0])) {}

    // The next node's class and space: of nodes[0], then nodes[1] and so on.
    [[gnu::always_inline]] Spaced next() {
        const std::size_t i = next_++;
        const MathClass after =
            i + 1 < nodes_.size() ? stated_class(families_, nodes_[i + 1]) : C::None;
        const MathClass d = demoted(before_, current_, after);
        const std::size_t col = nodes_[i].is<pn::Middle>() ? UNSPACED : spacing_index(d);
        double mu = rules_.table[row_][col];
        if constexpr (cap_rel) {
            if (row_ == spacing_index(C::Rel) || d == C::Rel) mu = std::min(mu, rules_.max_rel_mu);
        }
        if (d != C::None) row_ = col;
        before_ = current_;
        current_ = after;
        return {d, mu > 0 ? rules_.quad * mu / MU_PER_QUAD : 0.0};
    }

  private:
    const LayoutRoutines& families_;
    std::span<const ParseNode> nodes_;
    const SpacingRules& rules_;
    std::size_t next_ = 0;
    MathClass before_ = C::None;
    MathClass current_;
    std::size_t row_ = UNSPACED;
};

template <bool cap_rel>
void space_nodes(std::span<const ParseNode> nodes, const SpacingRules& rules, double* gaps) {
    LineSpacer<cap_rel> spacer(nodes, rules);
    for (std::size_t i = 0; i < nodes.size(); ++i) gaps[i] = spacer.next().gap;
}

}  // namespace

AtomSpacing::AtomSpacing(std::span<const ParseNode> nodes, const ScopedOptions& options) {
    const std::size_t n = nodes.size();
    if (n <= small_gaps_.size()) {
        gaps_ = std::span<double>(small_gaps_.data(), n);
    } else {
        large_gaps_.resize(n);
        gaps_ = large_gaps_;
    }
    if (n == 0) return;
    const SpacingRules rules(options);
    if (options.max_rel_spacing_mu) {
        space_nodes<true>(nodes, rules, gaps_.data());
    } else {
        space_nodes<false>(nodes, rules, gaps_.data());
    }
}

LayoutBox layout_expression(const NodeList& nodes, const ScopedOptions& options, bool spacing) {
    // A spaced line finds its line breaks in the pass that spaces it.
    if (spacing) return layout_line(nodes, options, true);
    if (std::any_of(nodes.begin(), nodes.end(),
                    [](const ParseNode& n) { return n.is<pn::Cr>(); })) {
        return layout_lines(nodes, options, false);
    }
    return layout_line(nodes, options, false);
}

LayoutBox layout_outermost(const NodeList& nodes, const ScopedOptions& options) {
    return layout_line(nodes, options, true, true);
}

namespace {

// Whether a list of the box alone would have the box's own size: the list's width is a sum from
// 0, and its height and depth never fall below 0 (nor keep a negative zero).
bool measures_as_its_list(const LayoutBox& box) {
    return !(box.width == 0 && std::signbit(box.width)) && box.height >= 0 &&
           !std::signbit(box.height) && box.depth >= 0 && !std::signbit(box.depth);
}

LayoutBox list_of(LayoutBox&& box) {
    std::vector<LayoutBox> alone;
    alone.push_back(std::move(box));
    return hbox::make_hbox(std::move(alone));
}

// The box of a lone node whose box counts only by its size and by what it draws. A \smash of a
// group of one glyph, as chemical formulas put around a subscript, is the glyph's own box with
// the smashed size, as the glyph draws the same whatever its box's height and depth; any other
// content keeps the list around it that the smash changes.
LayoutBox layout_lone_node(const ParseNode& node, const ScopedOptions& options) {
    const auto* smash = node.as<pn::Smash>();
    const auto* group = smash ? smash->body->as<pn::OrdGroup>() : nullptr;
    if (!group || group->body.size() != 1 || group->body.front().is<pn::Cr>()) {
        return layout_node(node, options);
    }
    LayoutBox box = layout_node(group->body.front(), options);
    if (!box.is<BoxContent::Glyph>() || !measures_as_its_list(box)) box = list_of(std::move(box));
    if (smash->smashHeight) box.height = 0;
    if (smash->smashDepth) box.depth = 0;
    return box;
}

}  // namespace

// Drawn where the list would be, at its origin and scale, the box draws the same as the list.
LayoutBox layout_list_unwrapped(const NodeList& nodes, const ScopedOptions& options) {
    if (nodes.size() != 1 || nodes.front().is<pn::Cr>()) return layout_list(nodes, options);
    LayoutBox box = layout_lone_node(nodes.front(), options);
    if (!measures_as_its_list(box)) box = list_of(std::move(box));
    return box;
}

LayoutBox layout_node_unwrapped(const ParseNode& node, const ScopedOptions& options) {
    if (const auto* group = node.as<pn::OrdGroup>())
        return layout_list_unwrapped(group->body, options);
    return layout_node(node, options);
}

namespace {

// A group's nodes as the base of scripts: a glyph stands alone only where the group does not
// hold it.
LayoutBox layout_group_base(const NodeList& nodes, const ScopedOptions& options) {
    LayoutBox box = layout_list_unwrapped(nodes, options);
    if (box.is<BoxContent::Glyph>()) box = list_of(std::move(box));
    return box;
}

}  // namespace

LayoutBox layout_base_unwrapped(const ParseNode& node, const ScopedOptions& options) {
    if (const auto* group = node.as<pn::OrdGroup>()) return layout_group_base(group->body, options);
    return layout_node(node, options);
}

namespace {

// Where a line may be broken: after a binary operator or a relation, with the spaces and kerns
// that follow it, so that the space after the operator ends the line and the next line starts
// with an atom; not where a \nobreak or a ~ is among those spaces, nor between two relations
// (":=" stays whole).
class BreakFinder {
  public:
    // Called for each node with its class after demotion, before its box (and the space before
    // it) is appended to `boxes`: whether the line may break before that box.
    void see(const ParseNode& node, MathClass d) {
        if (!after_operator_) return;
        if (node.is<pn::Spacing>() || node.is<pn::Kern>()) {
            if (const auto* s = node.as<pn::Spacing>();
                s && (s->text == "\\nobreak" || s->text == "\\nobreakspace")) {
                held_ = true;
            }
            return;
        }
        breaks_here_ = !held_ && !(operator_ == C::Rel && d == C::Rel);
        after_operator_ = false;
        held_ = false;
    }
    // Called once the node's box is appended.
    void appended(MathClass d) {
        if (d == C::Bin || d == C::Rel) {
            after_operator_ = true;
            held_ = false;
            operator_ = d;
        }
    }
    bool take_break() { return std::exchange(breaks_here_, false); }

  private:
    bool after_operator_ = false;
    bool held_ = false;
    bool breaks_here_ = false;
    MathClass operator_ = C::None;
};

// A line's boxes, each laid out in its place at the end of the list and measured there, while
// it is at hand, as make_hbox would measure them all once the list is whole: the same sums in
// the same order, without a second pass over the list.
class LineBoxes {
  public:
    explicit LineBoxes(std::size_t capacity) { boxes_.reserve(capacity); }

    void append_node(const ParseNode& node, const ScopedOptions& options) {
        const LayoutBox& box =
            boxes_.emplace_back(layout_box::BuiltBy{[&] { return layout_node(node, options); }});
        width_ += box.width;
        height_ = std::max(height_, box.height);
        depth_ = std::max(depth_, box.depth);
    }
    // A kern has no height or depth, and neither measure ever falls below 0.
    void append_kern(double width) {
        layout_box::append_kern(boxes_, width);
        width_ += width;
    }
    std::size_t size() const { return boxes_.size(); }

    // The list as one box, with the places it may be broken at.
    LayoutBox finish(layout_box::BreakPlaces&& breaks) && {
        LayoutBox line = make_box(BoxContent::HBox{std::move(boxes_)}, width_, height_, depth_);
        if (!breaks.empty()) line.as<BoxContent::HBox>()->breaks.emplace(std::move(breaks));
        return line;
    }
    LayoutBox finish() && {
        return make_box(BoxContent::HBox{std::move(boxes_)}, width_, height_, depth_);
    }

  private:
    std::vector<LayoutBox> boxes_;
    double width_ = 0.0;
    double height_ = 0.0;
    double depth_ = 0.0;
};

// Room for the boxes of a spaced line of `nodes` nodes: at most a space before every node but the
// first, so that the list is not grown, as long as that stays within the small-block store's
// sizes; a longer line takes room for its nodes and half as many spaces, and grows when it has
// more.
std::size_t spaced_line_room(std::size_t nodes) {
    constexpr std::size_t MOST_SMALL_BLOCK_BOXES =
        morva_types::block_store::SmallBlocks::kLargestClassUnits *
        morva_types::block_store::SmallBlocks::kUnitBytes / sizeof(LayoutBox);
    const std::size_t all_spaced = 2 * nodes - 1;
    if (all_spaced <= MOST_SMALL_BLOCK_BOXES) return all_spaced;
    return std::max(nodes + nodes / 2, MOST_SMALL_BLOCK_BOXES);
}

// The boxes of the nodes with the spaces between their atoms, each box laid out in its place in
// the list after its space, in the pass that spaces the nodes; with `breakable`, the places where
// the line may break. Nodes that hold a line break are laid out as stacked lines instead, once
// the break is reached.
template <bool cap_rel, bool breakable>
LayoutBox space_line(std::span<const ParseNode> nodes, const ScopedOptions& options) {
    const SpacingRules rules(options);
    LineSpacer<cap_rel> spacer(nodes, rules);
    LineBoxes boxes(spaced_line_room(nodes.size()));
    layout_box::BreakPlaces breaks;
    BreakFinder finder;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ParseNode& node = nodes[i];
        if (node.is<pn::Cr>()) [[unlikely]]
            return layout_lines(nodes, options, true);
        const auto [atom_class, gap] = spacer.next();
        if constexpr (breakable) finder.see(node, atom_class);
        if (gap > 0) boxes.append_kern(gap);
        if constexpr (breakable) {
            if (finder.take_break()) {
                if (breaks.empty()) breaks.reserve(nodes.size());
                breaks.push_back(boxes.size());
            }
        }
        boxes.append_node(node, options);
        if constexpr (breakable) finder.appended(atom_class);
    }
    if constexpr (breakable) return std::move(boxes).finish(std::move(breaks));
    return std::move(boxes).finish();
}

// The boxes of a line with the spaces between its atoms, and the places where it may break
// when it is `breakable`; lines stacked, when the nodes hold a line break.
LayoutBox layout_spaced_line(std::span<const ParseNode> nodes, const ScopedOptions& options,
                             bool breakable) {
    if (options.max_rel_spacing_mu) {
        return breakable ? space_line<true, true>(nodes, options)
                         : space_line<true, false>(nodes, options);
    }
    return breakable ? space_line<false, true>(nodes, options)
                     : space_line<false, false>(nodes, options);
}

LayoutBox layout_line(std::span<const ParseNode> nodes, const ScopedOptions& options, bool spacing,
                      bool breakable) {
    if (nodes.empty()) return layout_box::empty_box();
    // A single node, as most scripts and groups hold, has no space before it, and its class
    // matters only where the line may break.
    if (nodes.size() == 1 && !breakable && !nodes[0].is<pn::Cr>()) {
        LineBoxes boxes(1);
        boxes.append_node(nodes[0], options);
        return std::move(boxes).finish();
    }
    if (!spacing) {
        LineBoxes boxes(nodes.size());
        for (const ParseNode& node : nodes) boxes.append_node(node, options);
        return std::move(boxes).finish();
    }
    return layout_spaced_line(nodes, options, breakable);
}

}  // namespace

}  // namespace morva_layout::engine

namespace morva_layout::engine::expression {

namespace {

LayoutBox layout_ordgroup(const morva_parser::parse_node::OrdGroup& node,
                          const ScopedOptions& options) {
    return detail::layout_list(node.body, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_ordgroup>();
}

}  // namespace morva_layout::engine::expression
