/*
 * Prints the message by its length, so it needs no terminating null, then aborts.
 */
#include "morva-types/src/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace morva_types {

void morva_fatal(std::string_view what) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace morva_types
