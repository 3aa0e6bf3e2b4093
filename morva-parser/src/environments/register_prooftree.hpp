#pragma once

// prooftree: natural-deduction proof trees in the bussproofs notation. Axioms are pushed onto
// a stack, each inference pops its premises and pushes what it derives, and the body must end
// with exactly one tree on the stack.

#include <cstddef>
#include <optional>
#include <string_view>

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments {

// The one argument of a body command, read in the current mode: a group's children, or a
// one-node list for an argument without braces.
error::Result<parse_node::NodeList> parse_prooftree_arg(parser::Parser& parser,
                                                        std::string_view command);

// How many premises the inference command takes (1 to 5); none for any other text.
std::optional<std::size_t> proof_command_arity(std::string_view command);

}  // namespace morva_parser::environments

namespace morva_parser::environments::register_prooftree {

// Reads the body command by command up to its \end and returns the proofTree node.
std::expected<ParseNode, ParseError> handle_prooftree(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_prooftree
