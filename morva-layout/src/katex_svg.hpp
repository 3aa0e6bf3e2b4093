#pragma once

// Vector shapes for what the fonts cannot draw at every size: the SVG path parser, the
// process-wide cache of parsed static path texts, the named KaTeX path texts, and the stretchy
// images, wide accents and group braces cut and fitted from them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "morva-types/src/path_command.hpp"

namespace morva_layout::katex_svg {

using morva_types::path_command::PathCommand;
using morva_types::path_command::PathCommands;

// SVG path text to absolute commands in the text's own units. Never fails: malformed input
// gives whatever commands its readable parts make, and an empty text gives none.
PathCommands parse_svg_path(std::string_view text);

// The commands of a path text that lives for the whole process, parsed once and shared
// through STATIC_PATH_CACHE. Callers that transform a path copy it first.
std::shared_ptr<const PathCommands> parsed_static_path(std::string_view static_text);

// The named KaTeX path text ("leftarrow", "vec", "widehat1", ...), or none.
std::optional<std::string_view> named_path_text(std::string_view name);

// The named outline text of a tall delimiter or vertical bar ("lparen", "vert", ...), with its
// places for the stretch (katex_svg_data.hpp), or none.
std::optional<std::string_view> stretchy_outline_text(std::string_view name);

// The width a shape is drawn at: NaN as 0, and no less than 0 nor more than 1e9 em, which no
// display shows but which keeps every coordinate of the shape finite.
inline double drawable_width(double width) {
    constexpr double WIDEST_SHAPE = 1e9;
    if (std::isnan(width)) return 0.0;
    return std::clamp(width, 0.0, WIDEST_SHAPE);
}

// ---- Stretchy images ----

// Which end of a one-piece image stays fixed when it is cut to a width.
enum class ImageAlign : std::uint8_t {
    None,      // two- and three-piece images
    XMinYMin,  // the left end (leftward arrows, the long equals sign)
    XMaxYMin,  // the right end (rightward arrows)
};

// One row of the stretchy image table.
struct ImageData {
    std::array<std::string_view, 3> paths;  // the named pieces, left to right; unused ones empty
    std::size_t path_count = 0;
    double min_width = 0.0;  // em: the callers draw the image no narrower
    double height = 0.0;     // viewBox height in path units (1000 per em)
    ImageAlign align = ImageAlign::None;
};

// The image of that name, after any leading backslashes ("\cdrightarrow" finds
// "cdrightarrow"); none for a name not in the table.
std::optional<ImageData> katex_image_data(std::string_view name);
// The same row in place, which lives as long as the process; null for a name not in the table.
const ImageData* find_image(std::string_view name);

struct StretchyPath {
    PathCommands commands;  // em, from x = 0 to the width, centred vertically on y = 0
    double height = 0.0;    // em
};

// The named image drawn exactly `width` em wide, spanning -height/2 to height/2; none when the
// image or one of its pieces is unknown.
std::optional<StretchyPath> katex_stretchy_path(std::string_view name, double width);

// The part of a filled path inside x0..x1 × y0..y1: moves and lines only, each polygon left open
// (filling closes it), running straight along the cut where the outline leaves the rectangle.
PathCommands clip_path_to_rect(const PathCommands& commands, double x0, double x1, double y0,
                               double y1);

// ---- Wide accents ----

struct AccentPath {
    PathCommands commands;  // em, origin at the accent's top-left corner, y downward
    double width = 0.0;
    double height = 0.0;
    bool fill = true;
};

// The shapes of \vec, \widehat, \widecheck, \widetilde, \utilde, \overgroup and \undergroup
// (label with its backslash) for a base of `char_count` characters drawn `width` em wide; none
// for any other label.
std::optional<AccentPath> katex_accent_path(std::string_view label, std::size_t char_count,
                                            double width);

// The group brace of \overgroup (`over`) or \undergroup, `width` em wide and 0.342 em high.
PathCommands build_overgroup(bool over, double width);

// A static path scaled separately in x and y so that its viewBox, with its origin kept at
// (0, 0), becomes width × height em.
PathCommands parse_and_fit_nonuniform(std::string_view static_text, double viewbox_width,
                                      double viewbox_height, double width, double height);

// ---- Commutative diagrams ----

struct VerticalArrow {
    PathCommands commands;   // em: x 0..thickness, y from c - length to c
    double thickness = 0.0;  // em
};

// The diagram's rightward arrow, `length` em long, turned a quarter to point down (`down`) or
// up, centred on the axis `axis_height` em above the baseline when it is long enough to be.
std::optional<VerticalArrow> katex_cd_vert_arrow_from_rightarrow(bool down, double length,
                                                                 double axis_height);

}  // namespace morva_layout::katex_svg
