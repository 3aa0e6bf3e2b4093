// The arrows of commutative diagrams. Horizontal arrows are stretchy images with their labels
// over and under them, like extensible arrows; vertical arrows are the horizontal image turned
// a quarter when they carry labels, and stacks of font glyphs when they do not, with the labels
// beside them.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "morva-layout/src/engine/cd.hpp"
#include "morva-layout/src/engine/cut_images.hpp"
#include "morva-layout/src/engine/delimiter.hpp"
#include "morva-layout/src/hbox.hpp"
#include "morva-layout/src/katex_svg.hpp"
#include "morva-types/src/fatal.hpp"

namespace morva_layout::engine::cd_arrow {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Each label of a horizontal arrow is given this much room beyond its width, in its own size.
constexpr double LABEL_PADDING = 0.7;
constexpr double LABEL_GAP = 0.111;
// The gap under the one label of a tight arrow.
constexpr double TIGHT_LOWER_GAP = 0.025;
// The tight form pulls its label in by this much on each side.
constexpr double TIGHT_LABEL_INSET = 0.1;
constexpr double MIN_LABELLED_VERTICAL = 1.8;
constexpr double MIN_STACKED_VERTICAL = 1.0;
constexpr double SIDE_LABEL_GAP = 0.11;
// The shaft of a stacked arrow, and how far each piece reaches into the next.
constexpr double SHAFT_LEFT = 0.312;
constexpr double SHAFT_RIGHT = 0.355;
constexpr double SHAFT_EXTRA = 0.016;
constexpr double PIECE_OVERLAP = 0.008;
constexpr double PIECE_SHIFT = -0.0875;
// The tail piece of the Size1 font, should its table ever lack it.
constexpr detail::CharMetrics TAIL_FALLBACK{-0.00099, 0.601, 0.0, 0.0, 0.66667};

constexpr std::uint32_t DOWN_ARROW = 0x2193;
constexpr std::uint32_t UP_ARROW = 0x2191;
constexpr std::uint32_t ARROW_TAIL = 0x23D0;

bool is_horizontal(std::string_view direction) {
    return direction == "right" || direction == "left" || direction == "horiz_eq";
}

std::string_view image_of(std::string_view direction) {
    if (direction == "right") return "\\cdrightarrow";
    if (direction == "left") return "\\cdleftarrow";
    return "\\cdlongequal";
}

bool is_empty_label(const ParseNode& label) {
    const auto* group = label.as<pn::OrdGroup>();
    return group && group->body.empty();
}

// A label that is present and not an empty group.
bool shows(const ParseNode* label) {
    return label && !is_empty_label(*label);
}

// A length the shapes can be drawn at: finite, at least 0, at most the widest shape.
double drawable(double length) {
    return katex_svg::drawable_width(length);
}

LayoutBox path_box(SharedPath commands, double width, double height, double depth, Color color) {
    return make_box(BoxContent::Path{std::move(commands), true}, width, height, depth, color);
}

// The box centred in `min_width`, when that is wider.
LayoutBox centre_in(LayoutBox box, double min_width) {
    if (!(min_width > box.width + 1e-6)) return box;
    const double spare = min_width - box.width;
    const double left = spare / 2;
    const double height = box.height;
    const double depth = box.depth;
    std::vector<LayoutBox> children;
    children.reserve(3);
    if (left > 0) children.push_back(layout_box::kern_box(left));
    children.push_back(std::move(box));
    if (spare - left > 0) children.push_back(layout_box::kern_box(spare - left));
    LayoutBox list = hbox::make_hbox(std::move(children));
    list.width = min_width;
    list.height = height;
    list.depth = depth;
    return list;
}

// The labels over and under a horizontal arrow, in superscript and subscript style, with the
// factors that bring them to the arrow's size.
struct OverUnder {
    layout_box::OptOwned<LayoutBox> upper;
    layout_box::OptOwned<LayoutBox> lower;
    double upper_scale = 1.0;
    double lower_scale = 1.0;
};

OverUnder layout_over_under(const ParseNode* above, const ParseNode* below, bool tight,
                            const ScopedOptions& options) {
    const MathStyle upper_style = ms::sup(options.style);
    const MathStyle lower_style = ms::sub(options.style);
    OverUnder labels;
    labels.upper_scale = size_multiplier(upper_style) / size_multiplier(options.style);
    labels.lower_scale = size_multiplier(lower_style) / size_multiplier(options.style);
    if (above) {
        LayoutBox label = layout_node(*above, options.with_style(upper_style));
        if (tight && shows(above)) {
            std::vector<LayoutBox> inset;
            inset.reserve(3);
            inset.push_back(layout_box::kern_box(-TIGHT_LABEL_INSET));
            inset.push_back(std::move(label));
            inset.push_back(layout_box::kern_box(TIGHT_LABEL_INSET));
            label = hbox::make_hbox(std::move(inset));
        }
        labels.upper = std::move(label);
    }
    if (below) labels.lower = layout_node(*below, options.with_style(lower_style));
    return labels;
}

// Long enough for the image and for each label with some room on either side.
double natural_length(std::string_view image, const OverUnder& labels) {
    double length = katex_svg::katex_image_data(image).value_or(katex_svg::ImageData{}).min_width;
    if (labels.upper) {
        length = std::max(length, labels.upper_scale * (labels.upper->width + LABEL_PADDING));
    }
    if (labels.lower) {
        length = std::max(length, labels.lower_scale * (labels.lower->width + LABEL_PADDING));
    }
    return drawable(length);
}

LayoutBox layout_horizontal(std::string_view direction, const ParseNode* label_above,
                            const ParseNode* label_below, bool compact,
                            const ScopedOptions& options, double length, double min_width) {
    // An empty label below does not keep an arrow from the tight form: the arrows a diagram
    // writes as "@>>>" carry two empty labels.
    const bool tight = compact && direction != "horiz_eq" && !shows(label_below);
    OverUnder labels = layout_over_under(label_above, label_below, tight, options);
    const std::string_view image = image_of(direction);
    double L = drawable(length);
    if (!(L > 0)) L = natural_length(image, labels);
    CutImage shape =
        cut_image(image, L, tight ? ImageForm::ThinShaft : ImageForm::Centred).value_or(CutImage{});
    const double h = shape.height;

    const double a = labels.upper_scale;
    const double b = labels.lower_scale;
    const double upper_gap = tight ? -constants(options.style).defaultRuleThickness : LABEL_GAP;
    const double lower_gap = tight ? TIGHT_LOWER_GAP : LABEL_GAP;
    double height = AXIS_HEIGHT + h / 2 + upper_gap;
    if (const auto& upper = labels.upper) {
        height += a * upper->height + (upper->depth > AXIS_HEIGHT ? a * upper->depth : 0.0);
    }
    double depth = std::max(h / 2 - AXIS_HEIGHT, 0.0);
    if (const auto& lower = labels.lower) depth += lower_gap + b * (lower->height + lower->depth);

    LayoutBox arrow = path_box(std::move(shape.commands), L, h / 2, h / 2, options.color);
    LayoutBox box = make_box(
        BoxContent::OpLimits{std::move(arrow), std::move(labels.upper), std::move(labels.lower),
                             -AXIS_HEIGHT, upper_gap, lower_gap, 0.0, a, b},
        L, height, depth, options.color);
    return centre_in(std::move(box), min_width);
}

// A side label's box as tall and deep as the arrow, centred on it vertically.
LayoutBox beside(LayoutBox box, const LayoutBox& arrow, const ScopedOptions& options) {
    const double shift = ((arrow.height - arrow.depth) - (box.height - box.depth)) / 2;
    const double width = box.width;
    return make_box(BoxContent::Raised{std::move(box), shift}, width, arrow.height, arrow.depth,
                    options.color);
}

// How wide an arrow and its side labels are together: the labels and a gap beside each that
// shows, when either shows.
double side_content_width(double arrow, const std::optional<LayoutBox>& left,
                          const std::optional<LayoutBox>& right) {
    const bool left_shows = left && left->width > 0;
    const bool right_shows = right && right->width > 0;
    if (!left_shows && !right_shows) return arrow;
    double content = arrow;
    if (left) content += left->width;
    if (left_shows) content += SIDE_LABEL_GAP;
    if (right_shows) content += SIDE_LABEL_GAP;
    if (right) content += right->width;
    return content;
}

// The arrow between its labels, the whole centred in `min_width`: the list is built in order in
// one block, its centring kerns known from the width found first, rather than the middle
// gathered in a list of its own that grows a box at a time and is then moved over.
LayoutBox with_side_labels(LayoutBox arrow, std::optional<LayoutBox> left,
                           std::optional<LayoutBox> right, double min_width) {
    const double height = arrow.height;
    const double depth = arrow.depth;
    const bool left_shows = left && left->width > 0;
    const bool right_shows = right && right->width > 0;
    const double content = side_content_width(arrow.width, left, right);
    const double width = std::max(min_width, content);
    const double p = (width - content) / 2;
    std::vector<LayoutBox> children;
    children.reserve(7);
    children.push_back(layout_box::kern_box(p));
    const bool sides = left_shows || right_shows;
    if (sides && left) children.push_back(std::move(*left));
    if (left_shows) children.push_back(layout_box::kern_box(SIDE_LABEL_GAP));
    children.push_back(std::move(arrow));
    if (right_shows) children.push_back(layout_box::kern_box(SIDE_LABEL_GAP));
    if (sides && right) children.push_back(std::move(*right));
    children.push_back(layout_box::kern_box(width - content - p));
    LayoutBox list = hbox::make_hbox(std::move(children));
    list.width = width;
    list.height = height;
    list.depth = depth;
    return list;
}

LayoutBox stacked_arrow(bool down, const ScopedOptions& options, double length);

LayoutBox rotated_arrow(bool down, const ScopedOptions& options, double length) {
    const double L = drawable(length);
    auto arrow = turned_diagram_arrow(down, L);
    // The image is always in the table; without it the glyph stack stands in.
    if (!arrow) return stacked_arrow(down, options, L);
    const double depth = std::max(L / 2 - AXIS_HEIGHT, 0.0);
    return path_box(std::move(arrow->commands), arrow->height, L - depth, depth, options.color);
}

// The arrow itself: a double bar, a turned image when it is labelled, a glyph stack when not.
LayoutBox vertical_shape(std::string_view direction, bool labelled, const ScopedOptions& options,
                         double length) {
    const double L = drawable(length);
    if (direction == "vert_eq") {
        return L > 0 ? make_vert_delim_box(true, false, options, std::max(L, MIN_LABELLED_VERTICAL))
                     : make_stretchy_delim("\\Vert", options, MIN_LABELLED_VERTICAL);
    }
    const bool down = direction == "down";
    if (labelled) return rotated_arrow(down, options, std::max(L, MIN_LABELLED_VERTICAL));
    return stacked_arrow(down, options,
                         L > 0 ? std::max(L, MIN_STACKED_VERTICAL) : MIN_LABELLED_VERTICAL);
}

LayoutBox layout_vertical(std::string_view direction, const ParseNode* label_above,
                          const ParseNode* label_below, const ScopedOptions& options, double length,
                          double min_width) {
    return cd_vertical_arrow(direction, label_above, label_below,
                             cd_side_labels(label_above, label_below, options), options, length,
                             min_width);
}

std::optional<detail::CharMetrics> size1_metrics(std::uint32_t codepoint) {
    return metrics_of(FontId::Size1Regular, codepoint);
}

LayoutBox size1_glyph(std::uint32_t codepoint, const detail::CharMetrics& m, Color color) {
    return glyph_box(codepoint, FontId::Size1Regular, m.width, m.height, m.depth, color);
}

LayoutBox stacked_arrow(bool down, const ScopedOptions& options, double length) {
    const auto [head, tail] = stacked_arrow_pieces(down, &size1_metrics);
    const double piece = tail.height + tail.depth;
    const double least = head.height + head.depth + piece;
    const double pieces =
        std::max(std::floor((std::max(drawable(length), least) - least) / piece), 0.0);
    const double shaft_height = pieces * piece + SHAFT_EXTRA;
    const double total = least + pieces * piece;

    const std::uint32_t head_char = down ? DOWN_ARROW : UP_ARROW;
    LayoutBox head_box = size1_glyph(head_char, head, options.color);
    LayoutBox tail_box = size1_glyph(ARROW_TAIL, tail, options.color);
    LayoutBox shaft = path_box(
        {
            PathCommand::move_to(SHAFT_LEFT, -shaft_height),
            PathCommand::line_to(SHAFT_RIGHT, -shaft_height),
            PathCommand::line_to(SHAFT_RIGHT, 0.0),
            PathCommand::line_to(SHAFT_LEFT, 0.0),
            PathCommand::close(),
        },
        tail.width, shaft_height, 0.0, options.color);
    LayoutBox top = down ? std::move(tail_box) : std::move(head_box);
    LayoutBox bottom = down ? std::move(head_box) : std::move(tail_box);

    const double widest = std::max({top.width, shaft.width, bottom.width});
    const auto entry = [widest](LayoutBox box) {
        const double shift = (widest - box.width) / 2 + PIECE_SHIFT;
        return layout_box::VBoxChild::make_box(std::move(box), shift);
    };
    std::vector<layout_box::VBoxChild> stack;
    stack.reserve(5);
    stack.push_back(entry(std::move(top)));
    stack.push_back(layout_box::VBoxChild::make_kern(-PIECE_OVERLAP));
    stack.push_back(entry(std::move(shaft)));
    stack.push_back(layout_box::VBoxChild::make_kern(-PIECE_OVERLAP));
    stack.push_back(entry(std::move(bottom)));
    const double depth = std::max(total / 2 - AXIS_HEIGHT, 0.0);
    return make_box(BoxContent::VBox{std::move(stack)}, widest, total - depth, depth,
                    options.color);
}

LayoutBox arrow_box(std::string_view direction, const ParseNode* label_above,
                    const ParseNode* label_below, bool compact, const ScopedOptions& options,
                    double length, double min_width) {
    if (is_horizontal(direction)) {
        return layout_horizontal(direction, label_above, label_below, compact, options, length,
                                 min_width);
    }
    if (direction == "up" || direction == "down" || direction == "vert_eq") {
        return layout_vertical(direction, label_above, label_below, options, length, min_width);
    }
    return layout_box::empty_box();
}

}  // namespace

}  // namespace morva_layout::engine::cd_arrow

namespace morva_layout::engine {

using namespace detail;

LayoutBox layout_cd_arrow(std::string_view direction, const ParseNode* label_above,
                          const ParseNode* label_below, bool compact, const ScopedOptions& options,
                          double length, double min_width) {
    return cd_arrow::arrow_box(direction, label_above, label_below, compact, options, length,
                               min_width);
}

LayoutBox cd_centred_in(LayoutBox box, double min_width) {
    return cd_arrow::centre_in(std::move(box), min_width);
}

CdSideLabels cd_side_labels(const ParseNode* label_above, const ParseNode* label_below,
                            const ScopedOptions& options) {
    CdSideLabels labels;
    if (label_above) labels.left = cd_side_label_scaled(*label_above, options);
    if (label_below) labels.right = cd_side_label_scaled(*label_below, options);
    return labels;
}

LayoutBox cd_vertical_arrow(std::string_view direction, const ParseNode* label_above,
                            const ParseNode* label_below, CdSideLabels labels,
                            const ScopedOptions& options, double length, double min_width) {
    const bool labelled = cd_arrow::shows(label_above) || cd_arrow::shows(label_below);
    LayoutBox arrow = cd_arrow::vertical_shape(direction, labelled, options, length);
    std::optional<LayoutBox> left;
    if (labels.left) left = cd_arrow::beside(std::move(*labels.left), arrow, options);
    std::optional<LayoutBox> right;
    if (labels.right) right = cd_arrow::beside(std::move(*labels.right), arrow, options);
    return cd_arrow::with_side_labels(std::move(arrow), std::move(left), std::move(right),
                                      min_width);
}

CdArrowSize cd_vertical_arrow_size(std::string_view direction, const ParseNode* label_above,
                                   const ParseNode* label_below, const CdSideLabels& labels,
                                   const ScopedOptions& options) {
    const bool labelled = cd_arrow::shows(label_above) || cd_arrow::shows(label_below);
    const LayoutBox arrow = cd_arrow::vertical_shape(direction, labelled, options, 0);
    const double content = cd_arrow::side_content_width(arrow.width, labels.left, labels.right);
    return CdArrowSize{std::max(0.0, content), arrow.height, arrow.depth};
}

LayoutBox cd_side_label_scaled(const ParseNode& label, const ScopedOptions& options) {
    const MathStyle smaller = ms::sup(options.style);
    const double f = size_multiplier(smaller) / size_multiplier(options.style);
    LayoutBox box = layout_node(label, options.with_style(smaller));
    if (!(std::abs(f - 1.0) >= 1e-6)) return box;
    const double w = box.width * f;
    const double h = box.height * f;
    const double d = box.depth * f;
    return make_box(BoxContent::Scaled{std::move(box), f}, w, h, d, options.color);
}

LayoutBox cd_rotated_vert_arrow_box(bool down, const ScopedOptions& options, double length) {
    return cd_arrow::rotated_arrow(down, options, length);
}

StackedArrowPieces stacked_arrow_pieces(bool down, GlyphMetricsLookup lookup) {
    const auto head = lookup(down ? cd_arrow::DOWN_ARROW : cd_arrow::UP_ARROW);
    if (!head) {
        morva_types::morva_fatal("KaTeX Size1 stacked-arrow glyph");
    }
    return StackedArrowPieces{*head,
                              lookup(cd_arrow::ARROW_TAIL).value_or(cd_arrow::TAIL_FALLBACK)};
}

LayoutBox cd_stacked_vert_arrow_box(bool down, const ScopedOptions& options, double length) {
    return cd_arrow::stacked_arrow(down, options, length);
}

}  // namespace morva_layout::engine
