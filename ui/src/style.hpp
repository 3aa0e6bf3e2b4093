#pragma once
// Box and text style of elements. Lengths are logical pixels unless made
// relative (a fraction of the parent's size; for line heights, of the font size).

#include <optional>
#include <string>
#include <vector>

#include "ui/src/color.hpp"
#include "ui/src/geometry.hpp"

namespace ui {

struct Length {
    enum class Kind : unsigned char { Auto, Px, Relative };
    Kind kind = Kind::Auto;
    float value = 0;

    constexpr Length() = default;
    constexpr Length(float px) : kind(Kind::Px), value(px) {}  // NOLINT: pixels convert implicitly
    constexpr Length(double px) : kind(Kind::Px), value(static_cast<float>(px)) {}  // NOLINT
    constexpr Length(int px) : kind(Kind::Px), value(static_cast<float>(px)) {}     // NOLINT
    [[nodiscard]] static constexpr Length automatic() { return {}; }
    [[nodiscard]] static constexpr Length fraction(float f) {
        Length l;
        l.kind = Kind::Relative;
        l.value = f;
        return l;
    }
    [[nodiscard]] constexpr bool is_auto() const { return kind == Kind::Auto; }
    friend constexpr bool operator==(const Length&, const Length&) = default;
};

// relative(1.0) is 100 % of the parent; for a line height, 1.0 × the font size.
[[nodiscard]] constexpr Length relative(float fraction) {
    return Length::fraction(fraction);
}

enum class Display : unsigned char { Block, Flex, None };
enum class FlexDirection : unsigned char { Row, Column };
enum class FlexWrap : unsigned char { NoWrap, Wrap };
enum class AlignItems : unsigned char { Start, End, Center, Baseline, Stretch };
enum class JustifyContent : unsigned char {
    Start,
    End,
    Center,
    SpaceBetween,
    SpaceAround,
    SpaceEvenly
};
enum class Position : unsigned char { Relative, Absolute };
enum class Overflow : unsigned char { Visible, Hidden, Scroll };
enum class CursorStyle : unsigned char { Default, Arrow, PointingHand, IBeam };
enum class WhiteSpace : unsigned char { Normal, NoWrap };
enum class TextAlign : unsigned char { Left, Center, Right };
enum class FontStyle : unsigned char { Normal, Italic };
enum class ObjectFit : unsigned char { Fill, Contain, Cover, None };

// A shadow behind the box: offset, blur radius, spread (grows the shape) and colour.
struct BoxShadow {
    Hsla color;
    Point offset;
    float blur_radius = 0;
    float spread_radius = 0;
    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Text properties an element sets for itself and its descendants; unset
// fields are inherited from the parent.
struct TextStyleRefinement {
    std::optional<std::string> font_family;
    std::optional<float> font_size;
    std::optional<float> font_weight;
    std::optional<FontStyle> font_style;
    std::optional<Hsla> color;
    std::optional<Length> line_height;
    std::optional<WhiteSpace> white_space;
    std::optional<TextAlign> text_align;
};

// The text style in force at an element.
struct TextStyle {
    std::string font_family = ".SystemUIFont";
    float font_size = 16;
    float font_weight = 400;
    FontStyle font_style = FontStyle::Normal;
    Hsla color = black();
    Length line_height = relative(1.618034f);
    WhiteSpace white_space = WhiteSpace::Normal;
    TextAlign text_align = TextAlign::Left;

    void refine(const TextStyleRefinement& r);
    // The line height in pixels for this font size.
    [[nodiscard]] float line_height_px() const;
};

struct Style {
    Display display = Display::Block;
    FlexDirection flex_direction = FlexDirection::Row;
    FlexWrap flex_wrap = FlexWrap::NoWrap;
    AlignItems align_items = AlignItems::Stretch;
    std::optional<AlignItems> align_self;
    JustifyContent justify_content = JustifyContent::Start;
    float flex_grow = 0;
    float flex_shrink = 1;
    Length flex_basis;
    Size gap;  // width: between columns; height: between rows

    Length width, height, min_width, min_height, max_width, max_height;
    Edges<Length> margin{0, 0, 0, 0};
    Edges<Length> padding{0, 0, 0, 0};
    Edges<float> border_widths;
    Hsla border_color = transparent_black();
    Corners corner_radii;
    std::optional<Hsla> background;
    std::vector<BoxShadow> box_shadow;

    // Where the element's baseline lies below its top edge, for rows aligned on baselines: by
    // default a text's is that of its first line, and a leaf's (a canvas, an image, an icon) is
    // its bottom edge.
    std::optional<float> baseline;

    Position position = Position::Relative;
    Edges<Length> inset;  // auto unless set
    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;
    std::optional<CursorStyle> cursor;
    ObjectFit object_fit = ObjectFit::Contain;

    TextStyleRefinement text;
};

}  // namespace ui
