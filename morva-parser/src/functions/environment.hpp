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
HandlerResult handle_begin_end(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \begin{name} once the parser has taken the \begin token: a name of plain letters (and
// stars) is read straight from its tokens rather than parsed as a text group, and the
// environment read as handle_begin_end reads it; any other name is parsed as the argument it
// is and handed to handle_begin_end, as for every command.
error::Result<std::optional<ParseNode>> parse_begin(parser::Parser& parser,
                                                    const morva_lexer::token::Token& begin,
                                                    const FunctionSpec& spec,
                                                    std::optional<std::string_view> break_on);
// \hline and \hdashline reached as commands: arrays read them themselves, so here they fail.
HandlerResult handle_hline(FunctionContext& context, Args&& args, OptArgs&& optional_args);

}  // namespace morva_parser::functions::environment
