// The wide accents: the \vec arrow, the hats, checks and tildes chosen by how many characters
// they cover and fitted to the base, and the group braces traced for any width.

#include <algorithm>
#include <array>
#include <cmath>

#include "morva-layout/src/katex_svg.hpp"

namespace morva_layout::katex_svg {

namespace {

// Which of the four images a base of that many characters gets; more than five take image 4.
constexpr std::array<std::size_t, 6> IMAGE_FOR_CHARS{1, 1, 2, 2, 3, 3};
constexpr std::size_t WIDEST_IMAGE_INDEX = 4;

// The viewBox and the drawn height of each image of one wide accent, by image number 1 to 4.
struct WideAccentImages {
    std::array<std::string_view, 5> names;
    std::array<double, 5> viewbox_width;
    std::array<double, 5> viewbox_height;
    std::array<double, 6> height;  // em; indexed like the others, with one entry to spare
};

// The hats' and checks' third image keeps the second image's height, as KaTeX draws it.
constexpr WideAccentImages HAT_IMAGES{{"", "widehat1", "widehat2", "widehat3", "widehat4"},
                                      {0, 1062, 2364, 2364, 2364},
                                      {0, 239, 300, 360, 420},
                                      {0, 0.24, 0.3, 0.3, 0.36, 0.42}};
constexpr WideAccentImages CHECK_IMAGES{
    {"", "widecheck1", "widecheck2", "widecheck3", "widecheck4"},
    HAT_IMAGES.viewbox_width,
    HAT_IMAGES.viewbox_height,
    HAT_IMAGES.height};
constexpr WideAccentImages TILDE_IMAGES{{"", "tilde1", "tilde2", "tilde3", "tilde4"},
                                        {0, 600, 1033, 2339, 2340},
                                        {0, 260, 286, 306, 312},
                                        {0, 0.26, 0.286, 0.3, 0.306, 0.34}};
// The widest image's height differs from its entry in the table above.
constexpr double WIDEST_HAT_HEIGHT = 0.42;
constexpr double WIDEST_TILDE_HEIGHT = 0.34;

constexpr double VEC_WIDTH = 0.471;
constexpr double VEC_HEIGHT = 0.714;
constexpr double GROUP_HEIGHT = 0.342;

std::optional<AccentPath> fitted_wide_accent(const WideAccentImages& images, double widest_height,
                                             std::size_t char_count, double width) {
    const bool widest = char_count >= IMAGE_FOR_CHARS.size();
    const std::size_t i = widest ? WIDEST_IMAGE_INDEX : IMAGE_FOR_CHARS[char_count];
    const double height = widest ? widest_height : images.height[i];
    const std::optional<std::string_view> text = named_path_text(images.names[i]);
    if (!text) return std::nullopt;
    return AccentPath{parse_and_fit_nonuniform(*text, images.viewbox_width[i],
                                               images.viewbox_height[i], width, height),
                      width, height, true};
}

std::optional<AccentPath> vec_arrow() {
    const std::optional<std::string_view> text = named_path_text("vec");
    if (!text) return std::nullopt;
    return AccentPath{parse_and_fit_nonuniform(*text, 1000, 1000, 1, 1), VEC_WIDTH, VEC_HEIGHT,
                      true};
}

// The y values of the group brace, em from the top of its box.
struct GroupHeights {
    double b, c, e, g, h, l, m, o, r;
};
constexpr GroupHeights OVER_GROUP{0.08, 0.061, 0, 0.219, 0.2612, 0.257, 0.259, 0.26, 0.2294};
constexpr GroupHeights UNDER_GROUP{0.262, 0.281, 0.342, 0.123, 0.0808, 0.085, 0.083, 0.082, 0.1126};

}  // namespace

std::optional<AccentPath> katex_accent_path(std::string_view label, std::size_t char_count,
                                            double width) {
    width = drawable_width(width);
    if (label == "\\vec") return vec_arrow();
    if (label == "\\widehat") {
        return fitted_wide_accent(HAT_IMAGES, WIDEST_HAT_HEIGHT, char_count, width);
    }
    if (label == "\\widecheck") {
        return fitted_wide_accent(CHECK_IMAGES, WIDEST_HAT_HEIGHT, char_count, width);
    }
    if (label == "\\widetilde" || label == "\\utilde") {
        return fitted_wide_accent(TILDE_IMAGES, WIDEST_TILDE_HEIGHT, char_count, width);
    }
    if (label == "\\overgroup" || label == "\\undergroup") {
        return AccentPath{build_overgroup(label == "\\overgroup", width), width, GROUP_HEIGHT,
                          true};
    }
    return std::nullopt;
}

PathCommands parse_and_fit_nonuniform(std::string_view static_text, double viewbox_width,
                                      double viewbox_height, double width, double height) {
    const std::shared_ptr<const PathCommands> path = parsed_static_path(static_text);
    const double sx = viewbox_width != 0 ? width / viewbox_width : 0.0;
    const double sy = viewbox_height != 0 ? height / viewbox_height : 0.0;
    PathCommands out(*path);
    for (PathCommand& command : out) {
        command.for_each_point([sx, sy](double& x, double& y) {
            x *= sx;
            y *= sy;
        });
    }
    return out;
}

PathCommands build_overgroup(bool over, double width) {
    const double w = drawable_width(width);
    // The hooks keep KaTeX's 435-unit outline until the brace is too narrow for two of them.
    const double t = std::min(w / 2, 0.435);
    const double u = t / 435;
    const GroupHeights& y = over ? OVER_GROUP : UNDER_GROUP;
    return {
        PathCommand::move_to(t, y.b),
        PathCommand::cubic_to(64 * u, y.b, 168.3 * u, y.r, 21 * u, y.o),
        PathCommand::cubic_to(15.1 * u, y.h, 3 * u, y.o, 3 * u, y.o),
        PathCommand::cubic_to(u, y.o, 0, y.m, 0, y.l),
        PathCommand::line_to(0, y.g),
        PathCommand::cubic_to(76 * u, y.c, 257 * u, y.e, t, y.e),
        PathCommand::line_to(w - t, y.e),
        PathCommand::cubic_to(w - 257 * u, y.e, w - 76 * u, y.c, w, y.g),
        PathCommand::line_to(w, y.l),
        PathCommand::cubic_to(w, y.m, w - u, y.o, w - 3 * u, y.o),
        PathCommand::cubic_to(w - 3 * u, y.o, w - 15.1 * u, y.h, w - 21 * u, y.o),
        PathCommand::cubic_to(w - 168.3 * u, y.r, w - 64 * u, y.b, w - t, y.b),
        PathCommand::close(),
    };
}

}  // namespace morva_layout::katex_svg
