#pragma once

// The end of the program for a broken internal invariant: built-in data that does not hold
// what the code was written for, or a state no input can reach. Bad input never comes here; it
// is an error value. The message goes to standard error as one line, then the program aborts,
// which leaves a core or a debugger's stop at the fault.

#include <string_view>

namespace morva_types {

[[noreturn]] void morva_fatal(std::string_view what);

}  // namespace morva_types
