#include "src/base/trace.hpp"

#include <fmt/core.h>

#include <chrono>
#include <cstdio>

#include "src/base/env.hpp"

namespace quillora_desk {

void write_diagnostic(std::string_view line) {
    // One write per line so that lines of a trace never interleave; a closed or full
    // standard error loses the line and nothing else.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void trace(std::string_view label, Instant start) {
    if (!env::present("QUILLORA_TRACE")) return;
    const double ms = elapsed_ms(start, std::chrono::steady_clock::now());
    write_diagnostic(fmt::format("trace {} @ {:.2f}ms\n", label, ms));
}

}  // namespace quillora_desk
