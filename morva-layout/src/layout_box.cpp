/*
 * Copies, moves and destroys the box content's variant out of line, while compile-time checks
 * guard the header's shortcuts that skip these calls for glyphs, rules, kerns and empty boxes.
 */
#include "morva-layout/src/layout_box.hpp"

namespace morva_layout::layout_box {

static_assert(std::is_nothrow_move_constructible_v<BoxContent::Value>);
static_assert(std::is_nothrow_move_assignable_v<BoxContent::Value>);
// The destructor skips destroying these kinds, which holds only while they destroy trivially.
static_assert(std::is_trivially_destructible_v<BoxContent::Glyph> &&
              std::is_trivially_destructible_v<BoxContent::Rule> &&
              std::is_trivially_destructible_v<BoxContent::Kern> &&
              std::is_trivially_destructible_v<BoxContent::Empty>);

BoxContent::BoxContent(const BoxContent& other) : value(other.value) {}
void BoxContent::move_value(BoxContent&& other) noexcept {
    // The union member is still unbuilt here, so it is constructed in place.
    new (&value) Value(std::move(other.value));
}

BoxContent& BoxContent::operator=(const BoxContent& other) {
    value = other.value;
    return *this;
}

BoxContent& BoxContent::operator=(BoxContent&& other) noexcept {
    value = std::move(other.value);
    return *this;
}

// Keeps bit 31 of the owns-nothing mask free for a valueless variant.
static_assert(std::variant_size_v<BoxContent::Value> < 31);

void BoxContent::destroy_value() noexcept {
    value.~Value();
}

}  // namespace morva_layout::layout_box
