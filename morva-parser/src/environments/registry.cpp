/*
 * Builds the process-wide environment map once, on its first lookup, by running every family's
 * registration into it, and answers every EnvironmentTable query from that one map. define and
 * define_environment are the writers that families call during that build, and missing_handler is
 * the record for an environment with no body reader yet.
 */
#include "morva-parser/src/environments/registry.hpp"

#include <fmt/core.h>

namespace morva_parser::environments {

// Generated from the family files: calls every family's `register_environments`.
void register_environment_families(EnvironmentMap& map);

namespace {

const EnvironmentMap& environments() {
    // The lambda runs once even when first calls race, so families write into a local map that is
    // never modified after it is returned.
    static const EnvironmentMap map = [] {
        EnvironmentMap built;
        register_environment_families(built);
        return built;
    }();
    return map;
}

}  // namespace

void define_environment(EnvironmentMap& map, std::initializer_list<std::string_view> names,
                        const EnvSpec& spec) {
    for (std::string_view name : names) map.insert_or_assign(name, spec);
}

void define(EnvironmentMap& map, const EnvironmentRow& row) {
    // The row has no field for optional arguments, so num_optional_args keeps its default of 0.
    define_environment(map, row.names, EnvSpec{.handler = row.handler, .num_args = row.args});
}

Result<ParseNode> missing_handler(EnvContext& context, NodeList /*args*/,
                                  std::vector<std::optional<ParseNode>> /*optional_args*/) {
    return std::unexpected(
        ParseError::msg(fmt::format("No environment handler for {}", context.env_name)));
}

const EnvSpec* EnvironmentTable::find(std::string_view name) const {
    const EnvironmentMap& map = environments();
    auto it = map.find(name);
    // The pointer refers into the static map, so it stays valid for the rest of the process.
    return it == map.end() ? nullptr : &it->second;
}

std::size_t EnvironmentTable::size() const {
    return environments().size();
}

EnvironmentMap::const_iterator EnvironmentTable::begin() const {
    return environments().begin();
}

EnvironmentMap::const_iterator EnvironmentTable::end() const {
    return environments().end();
}

}  // namespace morva_parser::environments
