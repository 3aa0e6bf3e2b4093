// CD: commutative diagrams. The body reader is still to come: the environment stands in with
// `missing_handler`, which fails with "No environment handler for CD" before reading the body.

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_cd {

void register_environments(EnvironmentMap& map) {
    define_environment(map, {"CD"}, EnvSpec{&missing_handler, 0, 0});
}

}  // namespace morva_parser::environments::register_cd
