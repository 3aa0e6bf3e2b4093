#pragma once

#include <cstdint>

namespace morva_types {

// Whether TeX input is read as mathematics or as text. Shared by the symbol table and the
// parse tree so that a node's mode can be handed to a symbol lookup without conversion.
enum class Mode : std::uint8_t {
    Math = 0,
    Text = 1,
};

}  // namespace morva_types
