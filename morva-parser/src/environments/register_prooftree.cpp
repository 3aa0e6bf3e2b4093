// prooftree: proof trees in the bussproofs notation. The body reader is still to come: the
// environment stands in with `missing_handler`, which fails with "No environment handler for
// prooftree" before reading the body.

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_prooftree {

void register_environments(EnvironmentMap& map) {
    define_environment(map, {"prooftree"}, EnvSpec{&missing_handler, 0, 0});
}

}  // namespace morva_parser::environments::register_prooftree
