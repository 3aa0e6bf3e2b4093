#pragma once

// Sub- and superscripts, the limits of big operators, and the operators themselves.

#include <optional>
#include <string_view>
#include <utility>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

bool should_use_op_limits(const ParseNode& base, MathStyle style);
LayoutBox layout_supsub(const ParseNode* base, const ParseNode* sup, const ParseNode* sub,
                        const ScopedOptions& options, std::optional<FontId> font);
LayoutBox layout_op_with_limits(const ParseNode& base, const ParseNode* upper,
                                const ParseNode* lower, const ScopedOptions& options);
// The operator itself and its italic correction (the slant of its limits).
std::pair<LayoutBox, double> build_op_base(std::optional<std::string_view> name, bool symbol,
                                           const NodeList* body, const ScopedOptions& options);

}  // namespace morva_layout::engine
