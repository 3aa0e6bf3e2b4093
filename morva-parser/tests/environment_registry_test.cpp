#include <gtest/gtest.h>

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments {
namespace {

Result<ParseNode> first_handler(EnvContext&, NodeList, std::vector<std::optional<ParseNode>>) {
    return ParseNode();
}

TEST(EnvironmentRegistry, LaterDefinitionReplacesEarlier) {
    EnvironmentMap map;
    define_environment(map, {"matrix", "pmatrix"}, EnvSpec{&first_handler, 0, 0});
    define_environment(map, {"pmatrix"}, EnvSpec{&first_handler, 1, 0});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("matrix").num_args, 0u);
    EXPECT_EQ(map.at("pmatrix").num_args, 1u);
}

// Every registered environment can be called, and none expects optional arguments, which
// \begin never reads.
TEST(EnvironmentRegistry, EveryRecordHasAHandlerAndNoOptionalArguments) {
    for (const auto& [name, spec] : ENVIRONMENTS) {
        EXPECT_NE(spec.handler, nullptr) << name;
        EXPECT_EQ(spec.num_optional_args, 0u) << name;
    }
    // Names are exact and case-sensitive.
    EXPECT_FALSE(ENVIRONMENTS.contains("Matrix"));
    EXPECT_FALSE(ENVIRONMENTS.contains(""));
}

}  // namespace
}  // namespace morva_parser::environments
