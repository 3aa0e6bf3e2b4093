#include "morva-layout/src/to_display.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "morva-font/src/metrics.hpp"
#include "morva-layout/src/layout_box.hpp"
#include "morva-types/src/display_item.hpp"
#include "morva-types/src/fatal.hpp"

namespace morva_layout::to_display {

namespace {

using layout_box::BoxContent;
using layout_box::Color;
using layout_box::FontId;
using layout_box::PathCommand;
using layout_box::VBoxChild;
using morva_font::metrics::CharMetricsEntry;
using morva_types::shared_path::PathCommands;
using morva_types::shared_path::PointBounds;
using morva_types::shared_path::scale_and_measure;
using morva_types::shared_path::SharedPath;

// Fraction bars are centred on the math axis.
using morva_font::metrics::AXIS_HEIGHT;
// Path points this far from their item's origin are construction artefacts (the 400 em wide
// stretchy pieces), not ink.
constexpr double FAR_PATH_POINT = 50.0;
// The list's first block holds at least this many items; most short formulas draw no more. A
// larger formula starts with room for about ITEMS_PER_EM items per em of its width and
// ITEMS_PER_SQUARE_EM per square em of its area (rounded up to a power of two, the size the
// block store hands out anyway): an array or an aligned block draws rows of items across its
// width, so its height counts too, and a long formula seldom outgrows its first block. A list that
// does moves to one four times as large, so that it moves its items once or twice rather than at
// every doubling (an item move costs about as much as drawing it). The first block is never larger
// than MOST_FIRST_ITEMS.
constexpr std::size_t FIRST_ITEMS = 16;
constexpr double ITEMS_PER_EM = 2.0;
constexpr double ITEMS_PER_SQUARE_EM = 0.5;
constexpr std::size_t MOST_FIRST_ITEMS = 1024;
constexpr std::size_t ITEM_GROWTH = 4;
// A formula narrower than this takes its width from its ink.
constexpr double NARROW_FORMULA = 0.01;
// The most a thread keeps of its work stack between two walks, in bytes of either of its lists:
// what deeper trees grow it to is given back when their walk ends.
constexpr std::size_t KEPT_STACK = 64 * 1024;

// A box to draw, with the place of its origin and the scale it is drawn at.
struct Visit {
    const LayoutBox* box;
    double x;
    double y;
    double scale;
};

// A glyph item still to be made: the list's item converts it, so the glyph is built in the
// item's place, with no glyph moved in and destroyed on the way. A box's sequence holds one for a
// glyph the box draws between its children.
struct GlyphItem {
    FontId font;
    double x;
    double y;
    double scale;
    Color color;
    std::uint32_t codepoint;

    operator DisplayItem::Glyph() const {  // NOLINT: implicit by design
        return DisplayItem::Glyph{font, x, y, scale, color, codepoint};
    }
};

// A horizontal stroke or a filled rectangle that a box draws between its children.
struct LineStep {
    double x;
    double y;
    double width;
    double thickness;
    Color color;
    bool dashed = false;
};
struct RectStep {
    Color color;
    double x;
    double y;
    double width;
    double height;
};
// Where the items of a segment of a breakable list begin: at x, with the segment's height and
// depth.
struct SegmentStart {
    double x;
    double height;
    double depth;
};
// Where the items of a tag label begin: from x, `width` wide, on `baseline`, right of a grid
// body that ends at `body_right`; and where they end.
struct TagStart {
    double x;
    double width;
    double baseline;
    double body_right;
};
struct TagEnd {};
// One entry of a box's sequence, in painting order: a box to visit, something the box draws
// between its children, or a mark of where a segment or a tag label begins or ends.
using Step = std::variant<Visit, GlyphItem, LineStep, RectStep, SegmentStart, TagStart, TagEnd>;

// A box's sequence on the work stack: its entries lie at [begin, end) of the steps, those before
// `next` drawn already.
struct Entries {
    std::size_t begin;
    std::size_t next;
    std::size_t end;
};
// The children of a list box still to be drawn, from `next` on, the first of them at x: a list,
// the commonest box with children, is drawn from its own children rather than from entries made
// for each of them.
struct ListRest {
    const LayoutBox* next;
    const LayoutBox* end;
    double x;
    double y;
    double scale;
};
// The same for a list with places to break at (a formula's outermost list), whose segments'
// marks are drawn as the children they begin are reached: `next_segment` is the child the next
// segment begins with (none past the list's end), so that the other children cost one comparison,
// and `next_break` the place that the segment after it begins at.
struct SegmentedRest {
    ListRest list;
    const LayoutBox* first;  // the list's first child
    const LayoutBox* next_segment;
    const std::size_t* next_break;
    const std::size_t* breaks_end;
};
// What a box being drawn still has to draw. The frames of the boxes being drawn lie one above
// the other, the innermost on top, and each is drawn from its first entry or child on.
using Frame = std::variant<Entries, ListRest, SegmentedRest>;

// The walk's work stack: the entries of the sequences being drawn, and where each sequence lies.
struct WorkStack {
    std::vector<Step> steps;
    std::vector<Frame> frames;
};

class Walker;

// The children and deferred items of one box, in painting order, appended to the work stack's
// steps. A box draws the items of its own that it does not add to its sequence before it adds
// anything, so the painting order is the sequence's. An entry that would be drawn first, with
// nothing of the box's queued before it, is drawn at once instead: a box of glyphs and rules (a
// row of a formula) draws its leaves without the stack. A first entry that is a box to visit is
// held rather than queued, and visited as soon as the rest of the sequence is on the stack: a
// box of one child (a raised or scaled box) takes no room there at all.
struct Sequence {
    Walker& walker;
    std::vector<Step>& steps;
    std::size_t queued = 0;  // the entries added to the steps
    std::optional<Visit> held;

    bool at_first() const { return queued == 0 && !held; }

    void push_back(const Visit& visit);
    template <class Item>
    void push_back(const Item& item);
    // The children of a list box, `at` its place, which are the whole of the box's sequence;
    // with the marks of its segments before the children they begin at, for a list with places
    // to break at.
    void push_list(const std::vector<LayoutBox>& children, const Visit& at);
    void push_segmented_list(const BoxContent::HBox& list, const Visit& at);
};

// The fields of a box's content, wherever the box keeps them.
template <class Kind>
const Kind& fields_of(const layout_box::Owned<Kind>& out_of_line) {
    return *out_of_line;
}
template <class Kind>
const Kind& fields_of(const Kind& in_line) {
    return in_line;
}

[[noreturn]] void broken_grid(std::string_view what) {
    morva_types::morva_fatal(fmt::format("malformed grid box: {}", what));
}

bool finite(double v) {
    return std::isfinite(v);
}

// The extent of everything drawn so far. The list's width comes from the ink only when the
// formula is all but empty (Walker::finish), so the walk of any other formula keeps the vertical
// extent alone (`horizontal` false); left and right are then never set.
struct InkBounds {
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    bool horizontal = true;

    void add(double x, double y) {
        if (!finite(x) || !finite(y)) return;
        if (horizontal) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // The two corners of a glyph's box, every number finite: the same bounds as adding one
    // corner and then the other, with each bound read and written once.
    void add_corners(double x, double y, double x2, double y2) {
        if (horizontal) {
            left = std::min(std::min(left, x), x2);
            right = std::max(std::max(right, x), x2);
        }
        top = std::min(std::min(top, y), y2);
        bottom = std::max(std::max(bottom, y), y2);
    }
    bool empty() const { return top > bottom; }
};

// True when all three numbers are finite: a difference of a number with itself is zero for a
// finite one and not a number otherwise, so one comparison tests all three.
bool all_finite(double a, double b, double c) {
    return (a - a) + (b - b) + (c - c) == 0.0;
}

class Walker {
    friend struct Sequence;

  public:
    // `stack` is empty, and lent for the walk. With `take_paths` the tree is one its owner is
    // done with, and its path commands are moved into the list.
    Walker(WorkStack& stack, bool take_paths)
        : steps_(stack.steps), frames_(stack.frames), take_paths_(take_paths) {}

    DisplayList run(const LayoutBox& root) {
        ink_.horizontal = root.width < NARROW_FORMULA;
        items_.reserve(first_items(root));
        if (const auto* list = root.as<BoxContent::HBox>(); list && list->breaks) {
            segments_.reserve(list->breaks->size() + 1);
        }
        walk(Visit{&root, 0.0, root.height, 1.0});
        return finish(root);
    }

  private:
    // The room of the list's first block for the formula.
    static std::size_t first_items(const LayoutBox& root) {
        const double wanted =
            root.width * (ITEMS_PER_EM + ITEMS_PER_SQUARE_EM * (root.height + root.depth));
        std::size_t room = FIRST_ITEMS;
        // (Written so that a width that is not a number keeps the smallest block.)
        while (room < MOST_FIRST_ITEMS && static_cast<double>(room) < wanted) room *= 2;
        return room;
    }

    // Draws the box and everything below it, depth first with the work stack, however deep the
    // tree: the sequence of a box being drawn goes on top of the stack, and is drawn entry by
    // entry, a box's own sequence above it, until it is done. A sequence leaves the stack as its
    // last entry is taken, so that a chain of boxes one inside the other keeps one on it.
    void walk(const Visit& root) {
        visit(root);
        while (!frames_.empty()) {
            Frame& top = frames_.back();
            if (auto* list = std::get_if<ListRest>(&top)) {
                draw_list(*list);
            } else if (auto* entries = std::get_if<Entries>(&top)) {
                draw_entry(*entries);
            } else {
                draw_segmented_list(std::get<SegmentedRest>(top));
            }
        }
    }

    // Draws the next entry of the sequence on top of the work stack.
    void draw_entry(Entries& entries) {
        // A box to visit, the commonest entry, is told apart without a visit of the step.
        if (const Visit* box = std::get_if<Visit>(&steps_[entries.next])) {
            const Visit taken = *box;
            if (++entries.next == entries.end) drop(entries);
            draw(taken);
            return;
        }
        std::visit(
            [this, &entries](const auto& entry) {
                // A copy of the entry alone: drawing a box adds its sequence to the steps, which
                // may move them, and the last entry's sequence leaves them first.
                const auto taken = entry;
                if (++entries.next == entries.end) drop(entries);
                draw(taken);
            },
            steps_[entries.next]);
    }

    // Takes the sequence on top, all of whose entries are taken, off the work stack.
    void drop(const Entries& entries) {
        steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(entries.begin), steps_.end());
        frames_.pop_back();
    }

    // Draws the rest of the list on top of the work stack up to its next box to visit, which is
    // then visited, its sequence going above the list's rest. The list leaves the stack as its
    // last child is taken.
    void draw_list(ListRest& list) {
        const std::optional<Visit> next = take_glyphs(list);
        if (!next || list.next == list.end) frames_.pop_back();
        if (next) visit(*next);
    }

    // As draw_list, for a list with places to break at.
    void draw_segmented_list(SegmentedRest& rest) {
        const std::optional<Visit> next = take_segmented_glyphs(rest);
        if (!next || rest.list.next == rest.list.end) frames_.pop_back();
        if (next) visit(*next);
    }

    // As take_glyphs, with the mark of each segment drawn before the child it begins with.
    std::optional<Visit> take_segmented_glyphs(SegmentedRest& rest) {
        ListRest& list = rest.list;
        while (list.next != list.end) {
            if (list.next == rest.next_segment) {
                const LayoutBox* begin = rest.next_segment;
                rest.next_segment =
                    rest.next_break != rest.breaks_end ? rest.first + *rest.next_break++ : list.end;
                draw(segment_step(begin, rest.next_segment, list.x, list.scale));
            }
            if (auto other = take_child(list)) return other;
        }
        return std::nullopt;
    }

    // Draws the children of a list from its cursor on while they are glyphs, and passes white
    // space, which draws nothing but moves the cursor; the first other child is taken, the
    // cursor past it, to be visited.
    std::optional<Visit> take_glyphs(ListRest& list) {
        while (list.next != list.end) {
            if (auto other = take_child(list)) return other;
        }
        return std::nullopt;
    }

    // Moves the list's cursor past its next child: a glyph is drawn and white space passed, and
    // any other child is returned to be visited.
    [[gnu::always_inline]] std::optional<Visit> take_child(ListRest& list) {
        const LayoutBox& child = *list.next++;
        const double x = list.x;
        list.x += list.scale * child.width;
        if (const auto* g = child.as<BoxContent::Glyph>()) {
            glyph(g->font, x, list.y, list.scale, child.color, g->codepoint, g->ink);
            return std::nullopt;
        }
        if (child.is<BoxContent::Kern>() || child.is<BoxContent::Empty>()) return std::nullopt;
        return Visit{&child, x, list.y, list.scale};
    }

    // What the box draws itself, and its sequence onto the work stack unless it was all drawn;
    // the box the sequence holds first is visited next in the same way, its own sequence above
    // the rest.
    void visit(const Visit& box) {
        Visit v = box;
        for (;;) {
            // A list without places to break at, the commonest box with children, goes straight
            // to its children, as its sequence would (Sequence::push_list).
            if (const auto* list = v.box->as<BoxContent::HBox>(); list && !list->breaks) {
                const LayoutBox* begin = list->children.data();
                ListRest rest{begin, begin + list->children.size(), v.x, v.y, v.scale};
                const std::optional<Visit> held = take_glyphs(rest);
                if (!held) return;
                if (rest.next != rest.end) frames_.emplace_back(rest);
                v = *held;
                continue;
            }
            const std::size_t first = steps_.size();
            Sequence kids{*this, steps_, 0, std::nullopt};
            std::visit([&](const auto& content) { place(fields_of(content), v, kids); },
                       v.box->content.value);
            if (kids.queued > 0) frames_.emplace_back(Entries{first, first, first + kids.queued});
            if (!kids.held) return;
            v = *kids.held;
        }
    }

    // A glyph, the commonest box, is drawn without a visit through the box's kind.
    void draw(const Visit& v) {
        if (const auto* g = v.box->as<BoxContent::Glyph>()) {
            glyph(g->font, v.x, v.y, v.scale, v.box->color, g->codepoint, g->ink);
            return;
        }
        visit(v);
    }
    void draw(const GlyphItem& g) { glyph(g.font, g.x, g.y, g.scale, g.color, g.codepoint); }
    void draw(const LineStep& l) { line(l.x, l.y, l.width, l.thickness, l.color, l.dashed); }
    void draw(const RectStep& r) { rect(r.color, r.x, r.y, r.width, r.height); }
    void draw(const SegmentStart& p) {
        segments_.push_back({p.x, p.height, p.depth, items_.size()});
    }
    void draw(const TagStart& t) {
        open_labels_.push_back(labels_.size());
        labels_.push_back({items_.size(), 0, t.x, t.width, t.baseline});
        body_right_ = std::max(body_right_, t.body_right);
    }
    void draw(const TagEnd&) { close_label(); }
    void close_label() {
        if (open_labels_.empty()) return;
        TagLabel& label = labels_[open_labels_.back()];
        label.item_count = items_.size() - label.first_item;
        open_labels_.pop_back();
    }

    template <class Item>
    void add_item(Item&& item) {
        if (items_.size() == items_.capacity()) {
            add_item_grown(std::forward<Item>(item));
            return;
        }
        items_.emplace_back(std::forward<Item>(item));
    }
    // Apart from add_item, so that the items' growth keeps no value of its callers' out of
    // registers on the path that has room.
    template <class Item>
    [[gnu::noinline]] void add_item_grown(Item&& item) {
        items_.reserve(ITEM_GROWTH * items_.capacity());
        items_.emplace_back(std::forward<Item>(item));
    }

    // Each item goes to the output at once unless one of its numbers is not finite, and widens
    // the ink bounds by what it draws.
    void line(double x, double y, double width, double thickness, Color color,
              bool dashed = false) {
        if (!finite(x) || !finite(y) || !finite(width) || !finite(thickness)) return;
        ink_.add(x, y - thickness / 2);
        ink_.add(x + width, y + thickness / 2);
        add_item(DisplayItem::Line{x, y, width, thickness, color, dashed});
    }

    void rect(Color color, double x, double y, double width, double height) {
        if (!finite(x) || !finite(y) || !finite(width) || !finite(height)) return;
        ink_.add(x, y);
        ink_.add(x + width, y + height);
        add_item(DisplayItem::Rect{color, x, y, width, height});
    }

    // A glyph's ink is its metrics box; a font without metrics marks only the origin, and a
    // glyph without a font is measured in Main-Regular. `ink` is the row of the metrics when
    // the box kept it. The colour is read where the box keeps it, instead of being handed over
    // in two registers that the glyph writes out again to copy it into the item. Flattened, so
    // that the item is built in the list's place: left to itself the compiler calls the list's
    // emplace for every glyph, with the item first written out for it.
    [[gnu::noinline, gnu::flatten]] void glyph(FontId font, double x, double y, double s,
                                               const Color& color, std::uint32_t codepoint,
                                               const CharMetricsEntry* ink = nullptr) {
        if (!ink) {
            measured_glyph(font, x, y, s, color, codepoint);
            return;
        }
        glyph_with(font, x, y, s, color, codepoint, ink);
    }
    // A glyph whose box did not keep its metrics row: looked up here, apart from the common
    // path, which then makes no call.
    [[gnu::noinline]] void measured_glyph(FontId font, double x, double y, double s,
                                          const Color& color, std::uint32_t codepoint) {
        const FontId measured = font == FontId::None ? FontId(FontId::MainRegular) : font;
        glyph_with(font, x, y, s, color, codepoint,
                   morva_font::metrics::find_char_metrics(measured, codepoint));
    }
    // `m` null: the font has no metrics for the glyph. The corners of the glyph's box are all
    // finite only when its origin and scale are too (a non-finite scale makes the right edge so
    // even for a glyph of no width, whose product is then not a number), so the common glyph
    // is tested by its corners alone; any other takes the checks number by number.
    void glyph_with(FontId font, double x, double y, double s, const Color& color,
                    std::uint32_t codepoint, const CharMetricsEntry* m) {
        if (m) {
            const double top = y - s * m->height;
            const double right = x + s * m->width;
            const double bottom = y + s * m->depth;
            if (all_finite(top, right, bottom)) {
                ink_.add_corners(x, top, right, bottom);
                add_glyph(font, x, y, s, color, codepoint);
                return;
            }
        }
        checked_glyph(font, x, y, s, color, codepoint, m);
    }
    [[gnu::noinline]] void checked_glyph(FontId font, double x, double y, double s,
                                         const Color& color, std::uint32_t codepoint,
                                         const CharMetricsEntry* m) {
        if (!finite(x) || !finite(y) || !finite(s)) return;
        if (m) {
            ink_.add(x, y - s * m->height);
            ink_.add(x + s * m->width, y + s * m->depth);
        } else {
            ink_.add(x, y);
        }
        add_glyph(font, x, y, s, color, codepoint);
    }
    // As add_item, with the glyph's numbers handed over one by one: the growth's call then takes
    // them in registers, and the path that has room builds the item in its place without first
    // writing it out for the call.
    void add_glyph(FontId font, double x, double y, double s, const Color& color,
                   std::uint32_t codepoint) {
        if (items_.size() == items_.capacity()) {
            add_glyph_grown(font, x, y, s, color, codepoint);
            return;
        }
        items_.emplace_back(GlyphItem{font, x, y, s, color, codepoint});
    }
    [[gnu::noinline]] void add_glyph_grown(FontId font, double x, double y, double s,
                                           const Color& color, std::uint32_t codepoint) {
        items_.reserve(ITEM_GROWTH * items_.capacity());
        items_.emplace_back(GlyphItem{font, x, y, s, color, codepoint});
    }

    // The commands drawn at the item's scale, and the bounds of their points.
    struct DrawnCommands {
        SharedPath commands;
        PointBounds bounds;
    };

    // A stretchy shape has hundreds of points; those far from the origin are construction
    // artefacts (the 400 em wide pieces), not ink, and a path with a non-finite point is left
    // out.
    template <class Commands>
    void path(const Commands& commands, double x, double y, double s, Color color, bool fill) {
        if (!finite(x) || !finite(y)) return;
        DrawnCommands drawn = drawn_at(commands, s);
        const std::optional<InkBounds> near = ink_of(drawn.commands, drawn.bounds);
        if (!near) return;
        if (!near->empty()) {
            ink_.add(x + near->left, y + near->top);
            ink_.add(x + near->right, y + near->bottom);
        }
        add_item(DisplayItem::Path{std::move(drawn.commands), x, y, color, fill});
    }

    // An item drawn at its box's own size shares the box's commands and their bounds; any other
    // takes a scaled copy (or the box's own commands, scaled, from a tree handed over), whose
    // bounds are the box's scaled.
    DrawnCommands drawn_at(const SharedPath& commands, double s) const {
        if (s == 1.0) return {commands, commands.bounds()};
        const PointBounds own = commands.bounds();
        PathCommands scaled = commands_of(commands);
        const PointBounds bounds = scaled_bounds(scaled, own, s);
        return {SharedPath(std::move(scaled), bounds), bounds};
    }
    DrawnCommands drawn_at(const PathCommands& commands, double s) const {
        PathCommands scaled = commands_of(commands);
        const PointBounds bounds = scale_and_measure(scaled, s);
        return {SharedPath(std::move(scaled), bounds), bounds};
    }

    // The commands of a box for its item: taken from a tree handed over as an rvalue (whose
    // boxes are therefore not const objects) where no other box shares them, else copied.
    PathCommands commands_of(const PathCommands& commands) const {
        if (take_paths_) return std::move(const_cast<PathCommands&>(commands));
        return commands;
    }
    PathCommands commands_of(const SharedPath& commands) const {
        if (take_paths_) return const_cast<SharedPath&>(commands).release();
        return commands.commands();
    }

    // Scales the commands by `s` and gives the bounds of the scaled points from the bounds
    // `own` of the points as they were: a positive factor keeps the order of the coordinates,
    // so the scaled points have the scaled bounds, as long as those stay finite.
    static PointBounds scaled_bounds(PathCommands& commands, const PointBounds& own, double s) {
        if (!(s > 0) || !own.finite || own.left > own.right) return scale_and_measure(commands, s);
        for (PathCommand& c : commands) {
            c.for_each_point([s](double& px, double& py) {
                px *= s;
                py *= s;
            });
        }
        const PointBounds scaled{own.left * s, own.right * s, own.top * s, own.bottom * s, true};
        if (finite(scaled.left) && finite(scaled.right) && finite(scaled.top) &&
            finite(scaled.bottom)) {
            return scaled;
        }
        return scale_and_measure(commands, 1.0);
    }

    // The bounds of the points within FAR_PATH_POINT of the origin, or none when a point is not
    // finite, given the bounds of all of them. Nearly every path lies wholly near its origin;
    // only a path reaching further (or holding a non-finite number) is measured again point by
    // point.
    static std::optional<InkBounds> ink_of(const PathCommands& commands, const PointBounds& all) {
        const bool empty = all.left > all.right;
        const bool wholly_near =
            empty || (all.left >= -FAR_PATH_POINT && all.right <= FAR_PATH_POINT &&
                      all.top >= -FAR_PATH_POINT && all.bottom <= FAR_PATH_POINT);
        if (all.finite && wholly_near) return InkBounds{all.left, all.right, all.top, all.bottom};
        return measure_near_points(commands);
    }

    // The bounds of the points within FAR_PATH_POINT of the origin, or none when a point is not
    // finite.
    static std::optional<InkBounds> measure_near_points(const std::vector<PathCommand>& commands) {
        InkBounds near;
        bool all_finite = true;
        const auto measure = [&near, &all_finite](double px, double py) {
            if (std::abs(px) <= FAR_PATH_POINT && std::abs(py) <= FAR_PATH_POINT) {
                near.left = std::min(near.left, px);
                near.right = std::max(near.right, px);
                near.top = std::min(near.top, py);
                near.bottom = std::max(near.bottom, py);
            } else if (!finite(px) || !finite(py)) {
                all_finite = false;
            }
        };
        for (const PathCommand& c : commands) c.for_each_point(measure);
        if (!all_finite) return std::nullopt;
        return near;
    }

    // A list with places to break at draws the mark of each segment before the segment's first
    // child, as it reaches that child: the child before which the next segment begins is kept
    // at hand, so that the other children cost one comparison.
    static void place(const BoxContent::HBox& c, const Visit& at, Sequence& kids) {
        if (c.breaks) {
            kids.push_segmented_list(c, at);
            return;
        }
        kids.push_list(c.children, at);
    }

    // The mark of the segment of a breakable list made of the children from `first` to before
    // `end` (none when `end` is not past `first`), with the segment's height and depth.
    static SegmentStart segment_step(const LayoutBox* first, const LayoutBox* end, double x,
                                     double s) {
        double height = 0.0, depth = 0.0;
        for (const LayoutBox* child = first; child < end; ++child) {
            height = std::max(height, child->height);
            depth = std::max(depth, child->depth);
        }
        return SegmentStart{x, s * height, s * depth};
    }

    static void place(const BoxContent::VBox& c, const Visit& at, Sequence& kids) {
        const double s = at.scale;
        double cursor = at.y - s * at.box->height;
        for (const VBoxChild& entry : c.children) {
            if (const auto* k = std::get_if<VBoxChild::Kern>(&entry.value)) {
                cursor += s * k->amount;
            } else {
                const auto& e = std::get<VBoxChild::Box>(entry.value);
                cursor += s * e.box.height;
                kids.push_back(Visit{&e.box, at.x + s * e.shift, cursor, s});
                cursor += s * e.box.depth;
            }
        }
    }

    void place(const BoxContent::Glyph& c, const Visit& at, Sequence&) {
        glyph(c.font, at.x, at.y, at.scale, at.box->color, c.codepoint, c.ink);
    }

    void place(const BoxContent::GlyphRun& c, const Visit& at, Sequence&) {
        for (const auto& g : c.glyphs) {
            glyph(g.font, at.x + at.scale * g.x, at.y, at.scale, at.box->color, g.codepoint, g.ink);
        }
    }

    void place(const BoxContent::Rule& c, const Visit& at, Sequence&) {
        const double s = at.scale;
        line(at.x, at.y - s * (c.raise + c.thickness / 2), s * at.box->width, s * c.thickness,
             at.box->color);
    }

    // White space.
    static void place(const BoxContent::Kern&, const Visit&, Sequence&) {}
    static void place(const BoxContent::Empty&, const Visit&, Sequence&) {}

    static void place(const BoxContent::Fraction& c, const Visit& at, Sequence& kids) {
        const LayoutBox& b = *at.box;
        const double x = at.x, y = at.y, s = at.scale;
        const double fn = c.numerator_scale;
        const double fd = c.denominator_scale;
        kids.push_back(Visit{c.numerator.get(), x + (s * b.width - s * fn * c.numerator->width) / 2,
                             y - s * c.numerator_shift, s * fn});
        kids.push_back(Visit{c.denominator.get(),
                             x + (s * b.width - s * fd * c.denominator->width) / 2,
                             y + s * c.denominator_shift, s * fd});
        if (c.bar_thickness > 0) {
            kids.push_back(
                LineStep{x, y - AXIS_HEIGHT * s, s * b.width, s * c.bar_thickness, b.color});
        }
    }

    static void place(const BoxContent::LeftRight& c, const Visit& at, Sequence& kids) {
        const double s = at.scale;
        kids.push_back(Visit{c.left.get(), at.x, at.y, s});
        kids.push_back(Visit{c.body.get(), at.x + s * c.left->width, at.y, s});
        kids.push_back(Visit{c.right.get(), at.x + s * (c.left->width + c.body->width), at.y, s});
    }

    void place(const BoxContent::Path& c, const Visit& at, Sequence&) {
        path(c.commands, at.x, at.y, at.scale, at.box->color, c.fill);
    }

    void place(const BoxContent::PathWithBox& c, const Visit& at, Sequence& kids) {
        path(c.commands, at.x, at.y, at.scale, at.box->color, false);
        kids.push_back(Visit{c.inner.get(), at.x, at.y, at.scale});
    }

    static void place(const BoxContent::Raised& c, const Visit& at, Sequence& kids) {
        kids.push_back(Visit{c.inner.get(), at.x, at.y - at.scale * c.shift, at.scale});
    }

    static void place(const BoxContent::Scaled& c, const Visit& at, Sequence& kids) {
        kids.push_back(Visit{c.inner.get(), at.x, at.y, at.scale * c.factor});
    }

    static void place(const BoxContent::OverRule& c, const Visit& at, Sequence& kids) {
        const double s = at.scale;
        kids.push_back(Visit{c.inner.get(), at.x, at.y, s});
        kids.push_back(LineStep{at.x, at.y - s * (c.inner->height + c.gap), s * at.box->width,
                                s * c.thickness, at.box->color});
    }

    static void place(const BoxContent::UnderRule& c, const Visit& at, Sequence& kids) {
        const double s = at.scale;
        kids.push_back(Visit{c.inner.get(), at.x, at.y, s});
        kids.push_back(LineStep{at.x, at.y + s * (c.inner->depth + c.gap), s * at.box->width,
                                s * c.thickness, at.box->color});
    }

    // Children and rules are placed from the box's top edge.
    static void place(const BoxContent::Placed& c, const Visit& at, Sequence& kids) {
        const double s = at.scale;
        const double top = at.y - s * at.box->height;
        for (const auto& child : c.children) {
            kids.push_back(Visit{&child.box, at.x + s * child.x, top + s * child.y, s});
        }
        for (const auto& rule : c.rules) {
            kids.push_back(LineStep{at.x + s * rule.x, top + s * rule.y, s * rule.width,
                                    s * rule.thickness, at.box->color, rule.dashed});
        }
    }

    static void place(const BoxContent::SupSub& c, const Visit& at, Sequence& kids) {
        const LayoutBox& b = *at.box;
        const double x = at.x, y = at.y, s = at.scale;
        const LayoutBox* sup = c.sup();
        const LayoutBox* sub = c.sub();
        if (c.centred) {
            kids.push_back(Visit{c.base(), x + s * (b.width - c.base()->width) / 2, y, s});
            if (sup) {
                kids.push_back(Visit{sup, x + (s * b.width - s * c.sup_scale * sup->width) / 2,
                                     y - s * c.sup_shift, s * c.sup_scale});
            }
            if (sub) {
                kids.push_back(Visit{sub, x + (s * b.width - s * c.sub_scale * sub->width) / 2,
                                     y + s * c.sub_shift, s * c.sub_scale});
            }
            return;
        }
        kids.push_back(Visit{c.base(), x, y, s});
        if (sup) {
            kids.push_back(Visit{sup, x + s * (c.base()->width + c.sup_x), y - s * c.sup_shift,
                                 s * c.sup_scale});
        }
        if (sub) {
            kids.push_back(Visit{sub, x + s * (c.base()->width + c.sub_x), y + s * c.sub_shift,
                                 s * c.sub_scale});
        }
    }

    static void place(const BoxContent::OpLimits& c, const Visit& at, Sequence& kids) {
        const LayoutBox& b = *at.box;
        const double x = at.x, y = at.y, s = at.scale;
        const LayoutBox& base = *c.base;
        kids.push_back(Visit{&base, x + s * (b.width - base.width) / 2, y + s * c.base_shift, s});
        if (c.upper) {
            const double fu = c.upper_scale;
            kids.push_back(Visit{
                c.upper.get(), x + (s * b.width - s * fu * c.upper->width) / 2 + s * c.slant / 2,
                y + s * (c.base_shift - base.height - c.upper_gap) - s * fu * c.upper->depth,
                s * fu});
        }
        if (c.lower) {
            const double fl = c.lower_scale;
            kids.push_back(Visit{
                c.lower.get(), x + (s * b.width - s * fl * c.lower->width) / 2 - s * c.slant / 2,
                y + s * (base.depth + c.base_shift + c.lower_gap) + s * fl * c.lower->height,
                s * fl});
        }
    }

    static void place(const BoxContent::Accent& c, const Visit& at, Sequence& kids) {
        const double x = at.x, y = at.y, s = at.scale;
        const LayoutBox& base = *c.base;
        const LayoutBox& accent = *c.accent;
        kids.push_back(Visit{&base, x, y, s});
        const double ax = x + s * (base.width - accent.width) / 2;
        if (c.under) {
            kids.push_back(
                Visit{&accent, ax, y + s * (base.depth + c.under_gap + accent.height), s});
            return;
        }
        const double h = accent.height;
        const double ay = h > c.FLAT_HEIGHT
                              ? y - s * c.accent_shift + s * (h - std::min(h, c.HEIGHT_CUT))
                              : y - s * c.accent_shift - s * accent.depth;
        kids.push_back(Visit{&accent, ax + s * c.skew, ay, s});
    }

    static void place(const BoxContent::Radical& c, const Visit& at, Sequence& kids) {
        const LayoutBox& b = *at.box;
        const double x = at.x, y = at.y, s = at.scale;
        const double H = b.height;
        const double D = b.depth;
        const double W = b.width;
        const double t = c.rule_thickness;
        // The index sits in the space the layout reserved left of the sign, raised by this share
        // of the radical's height above its depth.
        constexpr double INDEX_RAISE = 0.6;
        if (c.index)
            kids.push_back(
                Visit{c.index.get(), x, y - INDEX_RAISE * s * (H - D), s * c.index_scale});

        // (Named through Value: g++ 12 fails on the class's using-enum inside a template.)
        using F = FontId::Value;
        const FontId font = c.sign_size < 1.1   ? F::MainRegular
                            : c.sign_size < 1.5 ? F::Size1Regular
                            : c.sign_size < 2.1 ? F::Size2Regular
                            : c.sign_size < 2.7 ? F::Size3Regular
                                                : F::Size4Regular;
        constexpr std::uint32_t SURD = 0x221A;
        const auto m = morva_font::metrics::get_char_metrics(font, SURD);
        const double g = m ? m->height : H - t;
        const double body_x = x + s * (W - c.body->width);
        kids.push_back(
            GlyphItem{font, x + s * c.sign_offset, y - s * (H - t - g), s, b.color, SURD});
        kids.push_back(RectStep{b.color, body_x, y - s * (H - t), s * c.body->width, s * t});
        kids.push_back(Visit{c.body.get(), body_x, y, s});
    }

    void place(const BoxContent::Framed& c, const Visit& at, Sequence& kids) {
        const LayoutBox& b = *at.box;
        const double x = at.x, y = at.y, s = at.scale;
        const double top = y - s * b.height;
        const double total = s * (b.height + b.depth);
        if (c.background) rect(*c.background, x, top, s * b.width, total);
        if (c.border) {
            const double t = s * c.border_thickness;
            rect(c.border_color, x, top, s * b.width, t);
            rect(c.border_color, x, y + s * b.depth - t, s * b.width, t);
            rect(c.border_color, x, top, t, total);
            rect(c.border_color, x + s * b.width - t, top, t, total);
        }
        // A box without a border has no border width on either side.
        const double inset = c.padding + (c.border ? c.border_thickness : 0.0);
        kids.push_back(Visit{c.inner.get(), x + s * inset, y, s});
    }

    // A grid draws its rules at once and queues its cells and tags.
    void place(const BoxContent::Grid& grid, const Visit& at, Sequence& kids) {
        const BoxContent::GridData& g = *grid.data;
        check_grid(g);
        RowEdges edges;
        const std::span<const double> tops = edges.of(g, at);
        draw_row_rules(g, at, tops);
        draw_column_rules(g, at, tops.front());
        place_cells(g, at, tops, kids);
    }

    static void check_grid(const BoxContent::GridData& g) {
        const std::size_t nrows = g.rows.size();
        const std::size_t ncols = g.col_widths.size();
        if (g.row_heights.size() != nrows || g.row_depths.size() != nrows) {
            broken_grid("row sizes do not match the rows");
        }
        if (g.col_lines.size() > ncols + 1) broken_grid("more vertical rules than boundaries");
        for (const auto& row : g.rows) {
            if (row.size() > ncols) broken_grid("a row holds more cells than columns");
        }
    }

    // The top edge of every row of a grid, then the bottom edge of the last. A grid of up to
    // ROWS_ON_STACK rows, as nearly every one is, keeps them on the stack, so that drawing it
    // allocates nothing; a taller one takes a vector.
    class RowEdges {
      public:
        std::span<const double> of(const BoxContent::GridData& g, const Visit& at) {
            const std::size_t nrows = g.rows.size();
            double* tops = nrows < near_.size() ? near_.data() : far(nrows + 1);
            const double s = at.scale;
            tops[0] = at.y - s * g.top;
            for (std::size_t r = 0; r < nrows; ++r) {
                tops[r + 1] = tops[r] + s * (g.row_heights[r] + g.row_depths[r]);
            }
            return {tops, nrows + 1};
        }

      private:
        static constexpr std::size_t ROWS_ON_STACK = 31;
        double* far(std::size_t count) {
            far_.resize(count);
            return far_.data();
        }
        std::array<double, ROWS_ON_STACK + 1> near_;
        std::vector<double> far_;
    };

    // The horizontal rules at the row boundaries; several at one boundary are stacked a rule
    // and a gap apart, downwards at the top edge and upwards elsewhere.
    void draw_row_rules(const BoxContent::GridData& g, const Visit& at,
                        std::span<const double> tops) {
        const double s = at.scale;
        const double t = g.rule_thickness;
        const double pitch = s * t + s * g.double_rule_gap;
        for (std::size_t r = 0; r < g.row_lines.size() && r <= g.rows.size(); ++r) {
            const auto& dashes = g.row_lines[r];
            const std::size_t n = dashes.size();
            for (std::size_t k = 0; k < n; ++k) {
                const double ly = r == 0 ? tops[0] + static_cast<double>(k) * pitch
                                         : tops[r] - static_cast<double>(n - 1 - k) * pitch;
                line(at.x, ly, s * g.body_width, s * t, at.box->color, dashes[k]);
            }
        }
    }

    // The vertical rules at the column boundaries: 0 solid, 1 dashed, anything else none.
    void draw_column_rules(const BoxContent::GridData& g, const Visit& at, double top) {
        const LayoutBox& b = *at.box;
        const double s = at.scale;
        const double t = g.rule_thickness;
        const double total = b.height + b.depth;
        for (std::size_t i = 0; i < g.col_lines.size(); ++i) {
            const std::uint8_t kind = g.col_lines[i];
            if (kind != 0 && kind != 1) continue;
            const double left = column_boundary(g, i, at) - s * t / 2;
            if (kind == 0) {
                rect(b.color, left, top, s * t, s * total);
            } else {
                draw_dashed_column_rule(left, top, t, total, s, b.color);
            }
        }
    }

    // Where the rule at column boundary `i` is centred: the grid's edges, or the middle of the
    // gap between two columns.
    static double column_boundary(const BoxContent::GridData& g, std::size_t i, const Visit& at) {
        if (i == 0) return at.x;
        if (i == g.col_widths.size()) return at.x + at.scale * g.body_width;
        double offset = g.left_pad;
        for (std::size_t c = 0; c < i; ++c) offset += g.col_widths[c];
        for (std::size_t c = 0; c + 1 < i; ++c) offset += gap_at(g, c);
        offset += gap_at(g, i - 1) / 2;
        return at.x + at.scale * offset;
    }

    // Dashes 4 rule thicknesses long, starting every 8, down the grid's full height `total`.
    void draw_dashed_column_rule(double left, double top, double t, double total, double s,
                                 Color color) {
        const double dash = 8 * t;
        if (!(dash > 0) || !std::isfinite(total / dash)) return;
        const double count = std::ceil(total / dash);
        // A dashed rule is never longer than the grid, so the count stays small for any
        // grid the layout makes; the cap guards the loop against absurd sizes.
        const std::size_t dashes =
            count > 0 ? static_cast<std::size_t>(std::min(count, 100000.0)) : 0;
        for (std::size_t k = 0; k < dashes; ++k) {
            const double start = dash * static_cast<double>(k);
            rect(color, left, top + s * start, s * t,
                 s * std::min(4 * t, std::max(total - start, 0.0)));
        }
    }

    // Cells are aligned in their columns on their row's baseline; tags sit right of the body.
    static void place_cells(const BoxContent::GridData& g, const Visit& at,
                            std::span<const double> tops, Sequence& kids) {
        const double x = at.x, s = at.scale;
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            const double baseline = tops[r] + s * g.row_heights[r];
            double cursor = x + s * g.left_pad;
            const auto& row = g.rows[r];
            for (std::size_t c = 0; c < row.size(); ++c) {
                const LayoutBox& cell = row[c];
                const std::uint8_t align = c < g.col_aligns.size() ? g.col_aligns[c] : 'c';
                const double slack = s * (g.col_widths[c] - cell.width);
                const double a = align == 'l' ? 0.0 : align == 'r' ? slack : slack / 2;
                kids.push_back(Visit{&cell, cursor + a, baseline, s});
                cursor += s * g.col_widths[c];
                if (c + 1 < row.size()) cursor += s * gap_at(g, c);
            }
            if (g.tag_width > 0 && r < g.tags.size() && g.tags[r]) {
                const LayoutBox& tag = *g.tags[r];
                const double tag_x =
                    x + s * (g.body_width + g.tag_gap) + s * (g.tag_width - tag.width);
                kids.push_back(TagStart{tag_x, s * tag.width, baseline, x + s * g.body_width});
                kids.push_back(Visit{&tag, tag_x, baseline, s});
                kids.push_back(TagEnd{});
            }
        }
    }

    static double gap_at(const BoxContent::GridData& g, std::size_t c) {
        return c < g.col_gaps.size() ? g.col_gaps[c] : 0.0;
    }

    DisplayList finish(const LayoutBox& root) {
        DisplayList list;
        double W = root.width;
        double H = root.height;
        double D = root.depth;
        if (!items_.empty() && !ink_.empty()) {
            double bottom = ink_.bottom;
            if (ink_.top < -0.001) {
                const double dy = -ink_.top;
                for (DisplayItem& item : items_) shift(item, 0.0, dy);
                for (TagLabel& label : labels_) label.baseline += dy;
                bottom += dy;
                H += dy;
            }
            if (bottom > H + D + 0.001) D = bottom - H;
            if (W < NARROW_FORMULA) {
                double right = ink_.right;
                if (ink_.left < -0.001) {
                    const double dx = -ink_.left;
                    for (DisplayItem& item : items_) shift(item, dx, 0.0);
                    shift_marks(dx);
                    right += dx;
                    W += dx;
                }
                if (right > W + 0.001) W = right;
            }
        }
        list.items = std::move(items_);
        list.width = finite(W) ? W : 0.0;
        list.height = finite(H) ? H : 0.0;
        list.depth = finite(D) ? D : 0.0;
        finish_marks(list);
        return list;
    }

    void shift_marks(double dx) {
        for (FormulaSegment& segment : segments_) segment.x += dx;
        for (TagLabel& label : labels_) label.x += dx;
        body_right_ += dx;
    }

    // Marks whose numbers are not finite are dropped, as items are: a segment's items then belong
    // to the segment before it.
    void finish_marks(DisplayList& list) {
        list.body_width = list.width;
        if (!segments_.empty()) {
            std::erase_if(segments_, [](const FormulaSegment& p) {
                return !finite(p.x) || !finite(p.height) || !finite(p.depth);
            });
            if (segments_.size() > 1) list.segments = std::move(segments_);
        }
        if (!labels_.empty()) {
            std::erase_if(labels_, [](const TagLabel& l) {
                return !finite(l.x) || !finite(l.width) || !finite(l.baseline);
            });
            list.tags = std::move(labels_);
            if (finite(body_right_)) list.body_width = std::clamp(body_right_, 0.0, list.width);
        }
    }

    static void shift(DisplayItem& item, double dx, double dy) {
        std::visit(
            [&](auto& i) {
                i.x += dx;
                i.y += dy;
            },
            item.value);
    }

    std::vector<Step>& steps_;
    std::vector<Frame>& frames_;
    const bool take_paths_;
    std::vector<DisplayItem> items_;
    InkBounds ink_;
    std::vector<FormulaSegment> segments_;
    std::vector<TagLabel> labels_;
    std::vector<std::size_t> open_labels_;  // the labels whose items are being drawn
    double body_right_ = 0.0;               // where the bodies of grids with tags end
};

// In the loop of every box that places children: left to itself the compiler makes this a call
// for every child, the call costing about as much as the test.
[[gnu::always_inline]] inline void Sequence::push_back(const Visit& visit) {
    // White space draws nothing: it takes no entry, and is not visited.
    if (visit.box->is<BoxContent::Kern>() || visit.box->is<BoxContent::Empty>()) return;
    // A glyph, the commonest child, is drawn without a visit through the box's kind.
    if (at_first()) {
        if (const auto* g = visit.box->as<BoxContent::Glyph>()) {
            walker.place(*g, visit, *this);
            return;
        }
        held = visit;
        return;
    }
    steps.emplace_back(visit);
    ++queued;
}

template <class Item>
void Sequence::push_back(const Item& item) {
    if (at_first()) {
        walker.draw(item);
        return;
    }
    steps.emplace_back(item);
    ++queued;
}

// Its first glyphs are drawn at once and its first other child held, as any sequence's would
// be: only the children after that go on the work stack, and a list of glyphs takes no room there.
void Sequence::push_list(const std::vector<LayoutBox>& children, const Visit& at) {
    const LayoutBox* begin = children.data();
    ListRest rest{begin, begin + children.size(), at.x, at.y, at.scale};
    held = walker.take_glyphs(rest);
    if (held && rest.next != rest.end) walker.frames_.emplace_back(rest);
}

void Sequence::push_segmented_list(const BoxContent::HBox& list, const Visit& at) {
    const LayoutBox* begin = list.children.data();
    const std::span<const std::size_t> breaks = *list.breaks;
    SegmentedRest rest{{begin, begin + list.children.size(), at.x, at.y, at.scale},
                       begin,
                       begin,
                       breaks.data(),
                       breaks.data() + breaks.size()};
    held = walker.take_segmented_glyphs(rest);
    if (held && rest.list.next != rest.list.end) walker.frames_.emplace_back(rest);
}

}  // namespace

namespace {

// The work stack is kept by each thread from one walk to the next, so that a walk allocates
// nothing for it. It is emptied before each walk, in case the last one ended in an exception.
DisplayList walk(const LayoutBox& root, bool take_paths) {
    thread_local WorkStack stack;
    stack.steps.clear();
    stack.frames.clear();
    DisplayList list = Walker(stack, take_paths).run(root);
    if (stack.steps.capacity() * sizeof(Step) > KEPT_STACK) std::vector<Step>().swap(stack.steps);
    if (stack.frames.capacity() * sizeof(Frame) > KEPT_STACK) {
        std::vector<Frame>().swap(stack.frames);
    }
    return list;
}

}  // namespace

DisplayList to_display_list(const LayoutBox& root) {
    return walk(root, false);
}

DisplayList to_display_list(LayoutBox&& root) {
    return walk(root, true);
}

}  // namespace morva_layout::to_display
