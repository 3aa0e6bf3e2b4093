#pragma once

// Taking a handler's arguments out of the vectors the parser hands over.

#include <fmt/core.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "morva-parser/src/functions/registry.hpp"
#include "morva-types/src/fatal.hpp"

namespace morva_parser::functions {

// The mandatory argument at `index`. The registry fixes each command's argument count and the
// parser reads exactly that many, so a shorter list means a broken table: the program ends.
inline ParseNode take_argument(Args& args, std::size_t index, std::string_view command) {
    if (index >= args.size()) {
        morva_types::morva_fatal(fmt::format("{} called with {} arguments, needs more than {}",
                                             command, args.size(), index));
    }
    return std::move(args[index]);
}

// The optional argument at `index`, empty when it was not given.
inline std::optional<ParseNode> take_optional(OptArgs& optional_args, std::size_t index) {
    if (index >= optional_args.size()) return std::nullopt;
    return std::move(optional_args[index]);
}

}  // namespace morva_parser::functions
