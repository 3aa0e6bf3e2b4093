#pragma once

// The state-machine interpreter: runs one named machine of the embedded data over a text and
// returns the output nodes that its actions produce.

#include <string_view>

#include "morva-parser/src/mhchem/runtime_ctx.hpp"

namespace morva_parser::mhchem::engine {

// Runs `machine` over `input`. Each run takes one level of the parse's depth counter, so that
// nested runs (a \ce inside a \ce, the sub-machines of the actions) share the parse's limit.
Result<NodeList> go_machine(const RuntimeCtx& ctx, std::string_view input,
                            std::string_view machine);

}  // namespace morva_parser::mhchem::engine
