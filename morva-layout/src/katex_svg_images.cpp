// The stretchy images: KaTeX's table of image rows, and each image cut from its 400-em-wide
// pieces to a requested width.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "morva-layout/src/katex_svg.hpp"
#include "morva-layout/src/katex_svg_clip.hpp"

namespace morva_layout::katex_svg {

namespace {

using A = ImageAlign;

struct ImageRow {
    std::string_view name;
    ImageData data;
};

// KaTeX's stretchy images, with two rows of our own for the brackets.
constexpr ImageRow IMAGE_ROWS[] = {
    {"overrightarrow", {{"rightarrow"}, 1, 0.888, 522, A::XMaxYMin}},
    {"overleftarrow", {{"leftarrow"}, 1, 0.888, 522, A::XMinYMin}},
    {"underrightarrow", {{"rightarrow"}, 1, 0.888, 522, A::XMaxYMin}},
    {"underleftarrow", {{"leftarrow"}, 1, 0.888, 522, A::XMinYMin}},
    {"xrightarrow", {{"rightarrow"}, 1, 1.469, 522, A::XMaxYMin}},
    {"cdrightarrow", {{"rightarrow"}, 1, 3.0, 522, A::XMaxYMin}},
    {"xleftarrow", {{"leftarrow"}, 1, 1.469, 522, A::XMinYMin}},
    {"cdleftarrow", {{"leftarrow"}, 1, 3.0, 522, A::XMinYMin}},
    {"Overrightarrow", {{"doublerightarrow"}, 1, 0.888, 560, A::XMaxYMin}},
    {"xRightarrow", {{"doublerightarrow"}, 1, 1.526, 560, A::XMaxYMin}},
    {"xLeftarrow", {{"doubleleftarrow"}, 1, 1.526, 560, A::XMinYMin}},
    {"overleftharpoon", {{"leftharpoon"}, 1, 0.888, 522, A::XMinYMin}},
    {"xleftharpoonup", {{"leftharpoon"}, 1, 0.888, 522, A::XMinYMin}},
    {"xleftharpoondown", {{"leftharpoondown"}, 1, 0.888, 522, A::XMinYMin}},
    {"overrightharpoon", {{"rightharpoon"}, 1, 0.888, 522, A::XMaxYMin}},
    {"xrightharpoonup", {{"rightharpoon"}, 1, 0.888, 522, A::XMaxYMin}},
    {"xrightharpoondown", {{"rightharpoondown"}, 1, 0.888, 522, A::XMaxYMin}},
    {"xlongequal", {{"longequal"}, 1, 0.888, 334, A::XMinYMin}},
    {"cdlongequal", {{"longequal"}, 1, 3.0, 334, A::XMinYMin}},
    {"xtwoheadleftarrow", {{"twoheadleftarrow"}, 1, 0.888, 334, A::XMinYMin}},
    {"xtwoheadrightarrow", {{"twoheadrightarrow"}, 1, 0.888, 334, A::XMaxYMin}},
    {"overleftrightarrow", {{"leftarrow", "rightarrow"}, 2, 0.888, 522, A::None}},
    {"underleftrightarrow", {{"leftarrow", "rightarrow"}, 2, 0.888, 522, A::None}},
    {"xleftrightarrow", {{"leftarrow", "rightarrow"}, 2, 1.75, 522, A::None}},
    {"xLeftrightarrow", {{"doubleleftarrow", "doublerightarrow"}, 2, 1.75, 560, A::None}},
    {"xrightleftharpoons", {{"leftharpoondownplus", "rightharpoonplus"}, 2, 1.75, 716, A::None}},
    {"xleftrightharpoons", {{"leftharpoonplus", "rightharpoondownplus"}, 2, 1.75, 716, A::None}},
    {"xhookleftarrow", {{"leftarrow", "righthook"}, 2, 1.08, 522, A::None}},
    {"xhookrightarrow", {{"lefthook", "rightarrow"}, 2, 1.08, 522, A::None}},
    {"overlinesegment", {{"leftlinesegment", "rightlinesegment"}, 2, 0.888, 522, A::None}},
    {"underlinesegment", {{"leftlinesegment", "rightlinesegment"}, 2, 0.888, 522, A::None}},
    {"overgroup", {{"leftgroup", "rightgroup"}, 2, 0.888, 342, A::None}},
    {"undergroup", {{"leftgroupunder", "rightgroupunder"}, 2, 0.888, 342, A::None}},
    {"xmapsto", {{"leftmapsto", "rightarrow"}, 2, 1.5, 522, A::None}},
    {"xtofrom", {{"leftToFrom", "rightToFrom"}, 2, 1.75, 528, A::None}},
    {"xrightleftarrows", {{"baraboveleftarrow", "rightarrowabovebar"}, 2, 1.75, 901, A::None}},
    {"xrightequilibrium",
     {{"baraboveshortleftharpoon", "rightharpoonaboveshortbar"}, 2, 1.75, 716, A::None}},
    {"xleftequilibrium",
     {{"shortbaraboveleftharpoon", "shortrightharpoonabovebar"}, 2, 1.75, 716, A::None}},
    {"overbracket", {{"leftbracketover", "rightbracketover"}, 2, 1.6, 440, A::None}},
    {"underbracket", {{"leftbracketunder", "rightbracketunder"}, 2, 1.6, 410, A::None}},
    {"overbrace", {{"leftbrace", "midbrace", "rightbrace"}, 3, 1.6, 548, A::None}},
    {"underbrace", {{"leftbraceunder", "midbraceunder", "rightbraceunder"}, 3, 1.6, 548, A::None}},
};

// Path units per em, and the width of every piece in em: the interesting end of a piece lies at
// x = 0 or x = 400 em, and cutting keeps the part that lands inside the image.
constexpr double UNITS_PER_EM = 1000.0;
constexpr double PIECE_WIDTH = 400.0;
// The cached commands of each piece of an image, or none when a piece is unknown.
struct ImagePieces {
    std::array<std::shared_ptr<const PathCommands>, 3> paths;

    static std::optional<ImagePieces> of(const ImageData& image) {
        ImagePieces pieces;
        for (std::size_t i = 0; i < image.path_count && i < pieces.paths.size(); ++i) {
            const std::optional<std::string_view> text = named_path_text(image.paths[i]);
            if (!text) return std::nullopt;
            pieces.paths[i] = parsed_static_path(*text);
        }
        return pieces;
    }

    // Room for the cut pieces when most of each is kept, so the output grows at most once.
    std::size_t output_estimate() const {
        std::size_t size = 0;
        for (const auto& path : paths) {
            // A few more for the runs along the cuts.
            if (path) size += clip::flattened_size(*path) + 8;
        }
        return size;
    }
};

// Appends the piece, shifted right by `offset` em and centred vertically, cut to x0..x1.
void append_piece(const PathCommands& path, double offset, double x0, double x1, double height,
                  PathCommands& out) {
    const double half = height / 2 / UNITS_PER_EM;
    const clip::AffineMap map{1 / UNITS_PER_EM, 1 / UNITS_PER_EM, offset, -half};
    clip::append_clipped(path, map, clip::ClipRect{x0, x1, -half, half}, out);
}

// The shaft of \xmapsto between its bar and its head.
void append_mapsto_shaft(double width, double height, PathCommands& out) {
    const double x1 = std::max(width - PIECE_WIDTH, 0.04);
    const double top = (241 - height / 2) / UNITS_PER_EM;
    const double bottom = (281 - height / 2) / UNITS_PER_EM;
    out.push_back(PathCommand::move_to(0, top));
    out.push_back(PathCommand::line_to(x1, top));
    out.push_back(PathCommand::line_to(x1, bottom));
    out.push_back(PathCommand::line_to(0, bottom));
    out.push_back(PathCommand::close());
}

void append_pieces(const ImageData& image, const ImagePieces& pieces, double w, PathCommands& out) {
    const double h = image.height;
    const auto& names = image.paths;
    const PathCommands& first = *pieces.paths[0];
    switch (image.path_count) {
        case 1: {
            const double offset = image.align == ImageAlign::XMaxYMin ? w - PIECE_WIDTH : 0.0;
            append_piece(first, offset, 0, w, h, out);
            return;
        }
        case 2:
            if (names[0] == "leftmapsto" && names[1] == "rightarrow") {
                append_piece(first, 0, 0, 0.04, h, out);
                append_mapsto_shaft(w, h, out);
                append_piece(*pieces.paths[1], w - PIECE_WIDTH, 0, w, h, out);
                return;
            }
            append_piece(first, 0, 0, w / 2, h, out);
            append_piece(*pieces.paths[1], w - PIECE_WIDTH, w / 2, w, h, out);
            return;
        default:
            // Neighbouring pieces overlap by a thousandth of the width, so no seam shows.
            append_piece(first, 0, 0, 0.251 * w, h, out);
            append_piece(*pieces.paths[1], w / 2 - PIECE_WIDTH / 2, 0.25 * w, 0.75 * w, h, out);
            append_piece(*pieces.paths[2], w - PIECE_WIDTH, 0.749 * w, w, h, out);
            return;
    }
}

}  // namespace

const ImageData* find_image(std::string_view name) {
    while (name.starts_with('\\')) name.remove_prefix(1);
    for (const ImageRow& row : IMAGE_ROWS) {
        if (row.name == name) return &row.data;
    }
    return nullptr;
}

std::optional<ImageData> katex_image_data(std::string_view name) {
    if (const ImageData* image = find_image(name)) return *image;
    return std::nullopt;
}

std::optional<StretchyPath> katex_stretchy_path(std::string_view name, double width) {
    const std::optional<ImageData> image = katex_image_data(name);
    if (!image) return std::nullopt;
    const std::optional<ImagePieces> pieces = ImagePieces::of(*image);
    if (!pieces || image->path_count < 1 || image->path_count > 3) return std::nullopt;
    StretchyPath result;
    result.commands.reserve(pieces->output_estimate());
    append_pieces(*image, *pieces, drawable_width(width), result.commands);
    result.height = image->height / UNITS_PER_EM;
    return result;
}

std::optional<VerticalArrow> katex_cd_vert_arrow_from_rightarrow(bool down, double length,
                                                                 double axis_height) {
    const double L = drawable_width(length);
    std::optional<StretchyPath> arrow = katex_stretchy_path("cdrightarrow", L);
    if (!arrow) return std::nullopt;
    const double h = arrow->height;
    const double c = std::max(L / 2 - axis_height, 0.0);
    // A quarter turn: the arrow's length runs down the y axis, its thickness along x.
    for (PathCommand& command : arrow->commands) {
        command.for_each_point([&](double& x, double& y) {
            const double along = x;
            x = y + h / 2;
            y = down ? along - (L - c) : c - along;
        });
    }
    return VerticalArrow{std::move(arrow->commands), h};
}

}  // namespace morva_layout::katex_svg
