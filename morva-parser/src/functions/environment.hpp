#pragma once

// \begin and \end, which frame every environment, and \hline and \hdashline outside arrays.

#include <optional>

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::environment {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \begin{name}: reads the environment's arguments, lets its handler read the body, and checks
// the \end{name} that must follow. Returns the handler's node. \end{name}: an `environment`
// node naming the environment, which \begin reads back.
HandlerResult handle_begin_end(FunctionContext& context, Args args, OptArgs optional_args);
// \begin{name} once the parser has taken the \begin, when the name is plain letters (and
// stars): the environment, read as handle_begin_end reads it, without parsing the name as a
// text group first. Nothing, and no token consumed, for any other name, which the parser then
// reads as the argument it is.
std::optional<HandlerResult> begin_plain_environment(parser::Parser& parser);
// \hline and \hdashline reached as commands: arrays read them themselves, so here they fail.
HandlerResult handle_hline(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::environment
