#pragma once
// What the frame computes for each element: layout results, identity and
// interaction state. Filled by the framework; elements never touch it.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ui/src/detail/text_digest.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/style.hpp"

namespace ui::detail {

struct TextLayout;
struct ElementData;

struct MeasureEntry {
    std::uint64_t input = 0;
    Size result;
    bool used = false;
};

struct NodeState {
    ElementData* parent = nullptr;
    const TextStyle* text_style = nullptr;     // in force at this element
    std::uint64_t text_style_fingerprint = 0;  // of the text style in force
    std::uint64_t fingerprint = 0;             // of what the subtree's layout depends on
    // The element at the same place in the previous frame, while this frame is laid out, when
    // its subtree has the same fingerprint: its layout is this one's.
    const ElementData* previous = nullptr;
    // The element at the same place in the previous frame, whatever its fingerprint, while this
    // frame is drawn: what the two paint differently is painted again.
    const ElementData* prior = nullptr;
    std::uint64_t own_fingerprint = 0;  // of the element alone, without its children
    // A canvas's promise that it paints as it did in the previous frame while this key, its
    // bounds and its clip are the same (set by the canvas, or by its prepaint).
    std::optional<std::uint64_t> paint_key;
    // A canvas that paints in regions: with the paint key, bounds and clip the same, only the
    // regions that changed, came or went are painted again (set by its prepaint).
    std::optional<std::vector<PaintRegion>> paint_regions;
    const void* image = nullptr;  // an image element's decoded image, once it has one
    mutable bool diffed = false;  // matched by an element of the next frame
    // Whether the frame painted its hovered look (hovering can change after the frame, on the
    // elements already shown).
    bool painted_hovered = false;
    std::uint64_t key = 0;      // identity across frames
    std::uint64_t view_id = 0;  // entity drawn here, when a view's root
    Point offset;               // border box, relative to the parent's border box
    Size size;
    Bounds bounds;        // border box in window coordinates
    Bounds clip;          // visible part, in window coordinates
    Size content_size;    // children's extent inside the padding box
    Point scroll_offset;  // applied to the children
    float first_baseline = std::numeric_limits<float>::quiet_NaN();
    bool hovered = false;
    bool in_deferred_layer = false;
    std::shared_ptr<const TextLayout> text;  // wrapped text of a text element
    // The digest of a long text element's text, made once a frame for all its measurements.
    std::optional<TextDigest> text_digest;
    // A text or container inside flex rows and columns is measured under about ten different
    // inputs in one frame (min- and max-content, at the sizes its ancestors try): room for all of
    // them keeps the next frame from measuring it again.
    std::array<MeasureEntry, 12> measures{};
    unsigned measure_next = 0;
    // The input of the latest layout that placed the children, and the size it gave.
    std::optional<std::uint64_t> performed_input;
    Size performed_size;
};

}  // namespace ui::detail
