#pragma once

// The laid-out box tree. Every length is in em of the style the box was laid out in; a parent
// that lays a child out in another style records the conversion factor in its own content.
// Each box owns its children outright; copying a box copies its whole subtree.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "morva-types/src/block_store.hpp"
#include "morva-types/src/color.hpp"
#include "morva-types/src/deep_box.hpp"
#include "morva-types/src/font_id.hpp"
#include "morva-types/src/path_command.hpp"
#include "morva-types/src/shared_path.hpp"

namespace morva_font::metrics {
struct CharMetricsEntry;
}  // namespace morva_font::metrics

namespace morva_layout::layout_box {

using morva_types::color::Color;
using morva_types::font_id::FontId;
using morva_types::path_command::PathCommand;

// Owned children copy deeply: a box tree has no sharing and no back links.
template <class T>
using Owned = morva_types::deep_box::Box<T>;
template <class T>
using OptOwned = morva_types::deep_box::OptBox<T>;
// A box made where it is wanted (a child's allocation, a list's new element), not moved there.
using morva_types::deep_box::BuiltBy;

struct LayoutBox;
struct VBoxChild;
struct PlacedBox;
struct ProofRule;

// One glyph of a run of glyphs (BoxContent::GlyphRun). Outside the content's kinds, so that its
// lists can be given their allocator below.
struct RunGlyph {
    double x = 0.0;  // offset from the run box's left edge
    std::uint32_t codepoint = 0;
    FontId font;
    // As BoxContent::Glyph::ink: the glyph's row of its font's metrics, or null.
    const morva_font::metrics::CharMetricsEntry* ink = nullptr;
};

}  // namespace morva_layout::layout_box

// Every list of boxes, of vertical-list entries and of a run's glyphs, however it is spelt,
// takes its storage from the small-block store's free lists rather than from the general
// allocator: a layout builds and frees about as many blocks as the parse (a list per line, a box
// per script, fraction part and accent, a run per word of text), and the general allocator pays
// for each in its slower bins. With the single boxes they are most of a box tree's allocations.
// Otherwise these are the standard allocators.
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_layout::layout_box::LayoutBox);
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_layout::layout_box::VBoxChild);
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_layout::layout_box::RunGlyph);

namespace morva_layout::layout_box {

// A list of plain values (or of rows of boxes) from the small-block store, like the lists of
// boxes: a grid's sizes, rows and tags are a handful of small lists for every array.
template <class T>
using BlockList = std::vector<T, morva_types::block_store::ArrayAllocator<T>>;
// The rows of a grid's cells, each row one box per column.
using GridRows = BlockList<std::vector<LayoutBox>>;

// A bit at the index of the alternative Kind in the variant.
template <class Kind, class... Kinds>
constexpr unsigned alternative_bit(std::variant<Kinds...>*) {
    unsigned index = 0;
    (void)((std::is_same_v<Kind, Kinds> ? false : (++index, true)) && ...);
    return 1u << index;
}

// The kinds kept out of the box (BoxContent::OUT_OF_LINE) take their block from the small-block
// store, like the boxes and lists do.
#define MORVA_BOX_FIELDS_FROM_SMALL_BLOCKS                                  \
    static void* operator new(std::size_t bytes) {                          \
        return morva_types::block_store::allocate_bytes(bytes);             \
    }                                                                       \
    static void operator delete(void* fields, std::size_t bytes) noexcept { \
        morva_types::block_store::deallocate_bytes(fields, bytes);          \
    }

// The children of a list before which it may be broken across lines, in order, in a block of
// the small-block store like the list itself.
struct BreakPlaces : BlockList<std::size_t> {
    MORVA_BOX_FIELDS_FROM_SMALL_BLOCKS
    using BlockList<std::size_t>::vector;
};

struct BoxContent {
    // Children left to right on a common baseline, each advancing by its width.
    struct HBox {
        HBox() = default;
        explicit HBox(std::vector<LayoutBox>&& list) : children(std::move(list)) {}

        std::vector<LayoutBox> children;
        // The children before which the list may be broken across lines, in order: only a
        // formula's outermost list has them (behind a pointer, which every other list moves
        // at no cost).
        OptOwned<BreakPlaces> breaks;
    };
    // Children stacked from the top of the box downwards.
    struct VBox {
        std::vector<VBoxChild> children;
    };
    struct Glyph {
        std::uint32_t codepoint = 0;
        FontId font;
        // The row of the font's metrics the display list measures the glyph's ink by, when the
        // layout kept it; null has the display list look it up.
        const morva_font::metrics::CharMetricsEntry* ink = nullptr;
    };
    using RunGlyph = layout_box::RunGlyph;
    // Glyphs of one colour set side by side, all in the box's colour.
    struct GlyphRun {
        std::vector<RunGlyph> glyphs;
    };
    // A rule as wide as the box; `raise` is its bottom edge above the baseline.
    struct Rule {
        double thickness = 0.0;
        double raise = 0.0;
    };
    // White space of the box's size.
    struct Kern {};
    struct Fraction {
        MORVA_BOX_FIELDS_FROM_SMALL_BLOCKS
        Owned<LayoutBox> numerator;
        Owned<LayoutBox> denominator;
        double numerator_shift = 0.0;    // numerator baseline above the baseline
        double denominator_shift = 0.0;  // denominator baseline below the baseline
        double bar_thickness = 0.0;      // 0: no bar
        double numerator_scale = 1.0;
        double denominator_scale = 1.0;
    };
    // The base and its scripts live in one allocation: scripts are among the commonest boxes,
    // and a large formula's allocations mostly miss the allocator's small per-thread cache.
    struct ScriptParts;
    struct SupSub {
        MORVA_BOX_FIELDS_FROM_SMALL_BLOCKS
        Owned<ScriptParts> parts;
        double sup_shift = 0.0;  // up
        double sub_shift = 0.0;  // down
        double sup_scale = 1.0;
        double sub_scale = 1.0;
        double sup_x = 0.0;
        double sub_x = 0.0;
        bool centred = false;  // base and scripts each centred in the box width

        inline const LayoutBox* base() const;
        inline const LayoutBox* sup() const;  // null when absent
        inline const LayoutBox* sub() const;  // null when absent
    };
    struct Radical {
        Owned<LayoutBox> body;
        OptOwned<LayoutBox> index;
        double sign_offset = 0.0;  // from the box's left edge to the radical sign
        double index_scale = 1.0;
        double rule_thickness = 0.0;
        double sign_size = 1.0;  // 1.0, 1.2, 1.8, 2.4 or at least 3.0
    };
    struct OpLimits {
        MORVA_BOX_FIELDS_FROM_SMALL_BLOCKS
        Owned<LayoutBox> base;
        OptOwned<LayoutBox> upper;
        OptOwned<LayoutBox> lower;
        double base_shift = 0.0;  // down
        double upper_gap = 0.0;
        double lower_gap = 0.0;
        double slant = 0.0;
        double upper_scale = 1.0;
        double lower_scale = 1.0;
    };
    struct Accent {
        // Only this much of an accent glyph counts as rising above its own baseline; an accent
        // box no taller than FLAT_HEIGHT is a path accent hanging below its own baseline.
        static constexpr double HEIGHT_CUT = 0.35;
        static constexpr double FLAT_HEIGHT = 0.001;

        Owned<LayoutBox> base;
        Owned<LayoutBox> accent;
        double accent_shift = 0.0;
        double skew = 0.0;  // x offset of the accent
        double under_gap = 0.0;
        bool under = false;
    };
    // Drawn left delimiter, body, right delimiter.
    struct LeftRight {
        Owned<LayoutBox> left;
        Owned<LayoutBox> right;
        Owned<LayoutBox> body;
    };
    // The fields of a grid live behind one pointer so that the rare grid does not make every
    // box of the tree as large as itself.
    struct GridData {
        MORVA_BOX_FIELDS_FROM_SMALL_BLOCKS
        GridRows rows;
        BlockList<double> col_widths;
        BlockList<std::uint8_t> col_aligns;  // 'l', 'r', anything else centred
        BlockList<double> row_heights;
        BlockList<double> row_depths;
        BlockList<std::uint8_t> col_lines;         // per column boundary: 0 solid, 1 dashed, 2 none
        std::vector<std::vector<bool>> row_lines;  // per row boundary: one dashed flag per rule
        BlockList<OptOwned<LayoutBox>> tags;
        BlockList<double> col_gaps;
        double top = 0.0;
        double left_pad = 0.0;
        double right_pad = 0.0;
        double rule_thickness = 0.04;
        double double_rule_gap = 0.2;
        double body_width = 0.0;
        double tag_gap = 0.0;
        double tag_width = 0.0;
    };
    struct Grid {
        Owned<GridData> data;
    };
    // Commands in em relative to the box origin on the baseline; the boxes that draw the same
    // stretchy shape share them.
    struct Path {
        morva_types::shared_path::SharedPath commands;
        bool fill = true;
    };
    struct Framed {
        MORVA_BOX_FIELDS_FROM_SMALL_BLOCKS
        Owned<LayoutBox> inner;
        double padding = 0.0;
        double border_thickness = 0.0;
        Color border_color;
        std::optional<Color> background;
        bool border = false;
    };
    struct Raised {
        Owned<LayoutBox> inner;
        double shift = 0.0;  // up
    };
    struct Scaled {
        Owned<LayoutBox> inner;
        double factor = 1.0;
    };
    // A stroked path and a box drawn at the same origin.
    struct PathWithBox {
        std::vector<PathCommand> commands;
        Owned<LayoutBox> inner;
    };
    struct OverRule {
        Owned<LayoutBox> inner;
        double thickness = 0.0;
        double gap = 0.0;  // from the inner box's top to the centre of the rule
    };
    struct UnderRule {
        Owned<LayoutBox> inner;
        double thickness = 0.0;
        double gap = 0.0;  // from the inner box's bottom to the centre of the rule
    };
    // Children placed relative to the box's top edge, with horizontal lines.
    struct Placed {
        std::vector<PlacedBox> children;
        std::vector<ProofRule> rules;
    };
    // An invisible box of the given size.
    struct Empty {};

    // The four kinds larger than the others, which would make every box of the tree as large
    // as themselves, live behind a pointer: they are few in a tree (a fraction, a scripts box),
    // and the glyphs and lists it is mostly made of are then walked and freed through a fifth
    // less memory.
    template <class Kind>
    static constexpr bool OUT_OF_LINE =
        std::is_same_v<Kind, Fraction> || std::is_same_v<Kind, SupSub> ||
        std::is_same_v<Kind, OpLimits> || std::is_same_v<Kind, Framed>;
    // What the variant holds for a kind.
    template <class Kind>
    using Stored = std::conditional_t<OUT_OF_LINE<Kind>, Owned<Kind>, Kind>;

    using Value =
        std::variant<HBox, VBox, Glyph, GlyphRun, Rule, Kern, Owned<Fraction>, Owned<SupSub>,
                     Radical, Owned<OpLimits>, Accent, LeftRight, Grid, Path, Owned<Framed>, Raised,
                     Scaled, PathWithBox, OverRule, UnderRule, Placed, Empty>;
    // Held in a union so that the destructor decides whether the variant's own is run: most
    // boxes of a tree are glyphs and kerns, which own nothing, and destroying a tree would
    // otherwise call through the variant's table of destructors for each of them.
    union {
        Value value;
    };

    BoxContent() : value(std::in_place_type<Empty>) {}
    // The kind is named exactly, so the variant need not weigh a conversion to each of its
    // alternatives for every box built.
    template <class Kind>
    requires(!std::is_same_v<std::remove_cvref_t<Kind>, BoxContent>) BoxContent(Kind&& kind)
        : value(std::in_place_type<Stored<std::remove_cvref_t<Kind>>>, std::forward<Kind>(kind)) {
    }  // NOLINT: implicit

    // Copying and moving visit every alternative: defined once in layout_box.cpp rather than in
    // every file that handles a box.
    BoxContent(const BoxContent& other);
    // A box that owns nothing, as most do, is copied inline, without the call and the variant's
    // table of moves.
    BoxContent(BoxContent&& other) noexcept {
        if (const Glyph* glyph = other.as<Glyph>()) {
            new (&value) Value(std::in_place_type<Glyph>, *glyph);
        } else if (other.is<Kern>()) {
            new (&value) Value(std::in_place_type<Kern>);
        } else {
            move_value(std::move(other));
        }
    }
    BoxContent& operator=(const BoxContent& other);
    BoxContent& operator=(BoxContent&& other) noexcept;
    // Inline, so that the boxes that own nothing are dropped where their list is freed.
    ~BoxContent() {
        if (!owns_nothing()) destroy_value();
    }

    template <class Kind>
    bool is() const {
        return std::holds_alternative<Stored<Kind>>(value);
    }
    template <class Kind>
    Kind* as() {
        return const_cast<Kind*>(std::as_const(*this).as<Kind>());
    }
    template <class Kind>
    const Kind* as() const {
        if constexpr (OUT_OF_LINE<Kind>) {
            const Owned<Kind>* fields = std::get_if<Owned<Kind>>(&value);
            return fields ? fields->get() : nullptr;
        } else {
            return std::get_if<Kind>(&value);
        }
    }

  private:
    // The kinds whose destruction does nothing: plain data without an allocation.
    static constexpr unsigned OWNS_NOTHING = alternative_bit<Glyph>(static_cast<Value*>(nullptr)) |
                                             alternative_bit<Rule>(static_cast<Value*>(nullptr)) |
                                             alternative_bit<Kern>(static_cast<Value*>(nullptr)) |
                                             alternative_bit<Empty>(static_cast<Value*>(nullptr));
    // A variant left without a value (index npos) takes bit 31, which is clear.
    bool owns_nothing() const { return (OWNS_NOTHING >> (value.index() & 31u)) & 1u; }
    void destroy_value() noexcept;
    void move_value(BoxContent&& other) noexcept;
};

struct LayoutBox {
    BoxContent content;
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
    Color color;

    // A single box (the child of a fraction, radical, accent...) comes from the small-block
    // store like the lists do.
    static void* operator new(std::size_t bytes) {
        return morva_types::block_store::allocate_bytes(bytes);
    }
    static void operator delete(void* box, std::size_t bytes) noexcept {
        morva_types::block_store::deallocate_bytes(box, bytes);
    }

    template <class Kind>
    bool is() const {
        return content.is<Kind>();
    }
    template <class Kind>
    Kind* as() {
        return content.as<Kind>();
    }
    template <class Kind>
    const Kind* as() const {
        return content.as<Kind>();
    }
};

struct BoxContent::ScriptParts {
    LayoutBox base;
    // Initialised here rather than by the aggregate's initialiser, which would have g++ clear
    // the whole block before building the base in it.
    std::optional<LayoutBox> sup{};
    std::optional<LayoutBox> sub{};

    static void* operator new(std::size_t bytes) {
        return morva_types::block_store::allocate_bytes(bytes);
    }
    static void operator delete(void* parts, std::size_t bytes) noexcept {
        morva_types::block_store::deallocate_bytes(parts, bytes);
    }
};

inline const LayoutBox* BoxContent::SupSub::base() const {
    return &parts->base;
}
inline const LayoutBox* BoxContent::SupSub::sup() const {
    return parts->sup ? &*parts->sup : nullptr;
}
inline const LayoutBox* BoxContent::SupSub::sub() const {
    return parts->sub ? &*parts->sub : nullptr;
}

// One entry of a vertical list: a box shifted right by `shift`, or a vertical kern.
struct VBoxChild {
    struct Box {
        LayoutBox box;
        double shift = 0.0;
    };
    struct Kern {
        double amount = 0.0;
    };
    std::variant<Box, Kern> value;

    static VBoxChild make_box(LayoutBox box, double shift = 0.0) {
        return VBoxChild{Box{std::move(box), shift}};
    }
    static VBoxChild make_kern(double amount) { return VBoxChild{Kern{amount}}; }
};

// A child of a Placed box: its left edge at x, its baseline y below the placing box's top.
struct PlacedBox {
    LayoutBox box;
    double x = 0.0;
    double y = 0.0;
};

// A horizontal line inside a Placed box; y is its centre below the top edge.
struct ProofRule {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double thickness = 0.0;
    bool dashed = false;
};

// A box of the given size and colour.
inline LayoutBox make_box(BoxContent content, double width, double height, double depth,
                          Color color = {}) {
    return LayoutBox{std::move(content), width, height, depth, color};
}

// The same from one kind of content, which is built in the box's place: no content is moved
// and destroyed on the way, as boxes are made by the thousand.
template <class Kind>
requires(!std::is_same_v<std::remove_cvref_t<Kind>, BoxContent>) inline LayoutBox
    make_box(Kind&& kind, double width, double height, double depth, Color color = {}) {
    return LayoutBox{BoxContent(std::forward<Kind>(kind)), width, height, depth, color};
}

// An invisible box of size 0 in opaque black. Built from its content rather than as
// LayoutBox{}, which g++ clears byte by byte before setting every member.
inline LayoutBox empty_box() {
    return make_box(BoxContent::Empty{}, 0.0, 0.0, 0.0);
}

// Horizontal white space in opaque black.
inline LayoutBox kern_box(double width) {
    return make_box(BoxContent::Kern{}, width, 0, 0);
}

// The same at the end of a list, built in its place there (from the box made, as emplacing
// the members would clear the whole box first).
inline void append_kern(std::vector<LayoutBox>& list, double width) {
    list.emplace_back(BuiltBy{[width] { return kern_box(width); }});
}

}  // namespace morva_layout::layout_box
