#include "morva-layout/src/layout_box.hpp"

namespace morva_layout::layout_box {

static_assert(std::is_nothrow_move_constructible_v<decltype(BoxContent::value)>);
static_assert(std::is_nothrow_move_assignable_v<decltype(BoxContent::value)>);

BoxContent::BoxContent(const BoxContent& other) = default;
BoxContent::BoxContent(BoxContent&& other) noexcept = default;
BoxContent& BoxContent::operator=(const BoxContent& other) = default;
BoxContent& BoxContent::operator=(BoxContent&& other) noexcept = default;
BoxContent::~BoxContent() = default;

}  // namespace morva_layout::layout_box
