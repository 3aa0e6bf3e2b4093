#pragma once

// The environment registry: every name that \begin{...} accepts, with the number of arguments
// read after it and the handler that parses the environment's body.

#include <cstddef>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "morva-parser/src/error.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::parser {
class Parser;
}

namespace morva_parser::environments {

using morva_parser::error::ParseError;
using morva_parser::error::Result;
using morva_parser::parse_node::Mode;
using morva_parser::parse_node::NodeList;
using morva_parser::parse_node::ParseNode;

// What an environment handler receives besides its arguments; built afresh for each call.
struct EnvContext {
    std::string env_name;  // as written, such as "pmatrix*": variants are told apart by it
    parser::Parser& parser;
    Mode mode;  // the parser's mode once the arguments are read
};

// Takes ownership of both argument vectors; the optional vector is always empty.
using EnvHandler = Result<ParseNode> (*)(EnvContext& context, NodeList args,
                                         std::vector<std::optional<ParseNode>> optional_args);

// The registry record of one environment.
struct EnvSpec {
    EnvHandler handler = nullptr;
    std::size_t num_args = 0;           // arguments read after \begin{name}
    std::size_t num_optional_args = 0;  // always 0; not consulted
};

// Stands in for an environment handler that does not exist yet: fails with
// "No environment handler for {}" naming the environment, before reading its body.
Result<ParseNode> missing_handler(EnvContext& context, NodeList args,
                                  std::vector<std::optional<ParseNode>> optional_args);

// Keys view names with static storage duration.
using EnvironmentMap = std::unordered_map<std::string_view, EnvSpec>;

// Stores a copy of `spec` under each name, replacing any record already there: the later
// registration wins. The names must outlive the map.
void define_environment(EnvironmentMap& map, std::initializer_list<std::string_view> names,
                        const EnvSpec& spec);

// Read access to the process-wide registry, built on first use under the language's once-guard
// for function-local statics and immutable afterwards.
class EnvironmentTable {
  public:
    const EnvSpec* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const;
    EnvironmentMap::const_iterator begin() const;
    EnvironmentMap::const_iterator end() const;
};

inline constexpr EnvironmentTable ENVIRONMENTS{};

// ---- Writing an environment family ----
//
// An environment family is the file environments/<family>.cpp, with a header of the same name
// only when other files call into it, in namespace `morva_parser::environments::<family>`. It
// defines, at the start of a line,
//
//     void register_environments(EnvironmentMap& map) {
//         define(map, {.names = {"array", "darray"}, .args = 1, .handler = handle_array});
//     }
//
// and the build adds the family to the initialiser of ENVIRONMENTS; nothing else is edited.
// Files of the folder that define no such function (the array body parser shared by several
// families, for instance) are left out.

// One row of the environment table: the record under each of `names`.
struct EnvironmentRow {
    std::initializer_list<std::string_view> names;
    std::size_t args = 0;  // read after \begin{name}
    EnvHandler handler = &missing_handler;
};

void define(EnvironmentMap& map, const EnvironmentRow& row);

}  // namespace morva_parser::environments
