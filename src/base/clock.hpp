// The two clocks: the monotonic one for every measured duration, the wall clock for document
// times.
#pragma once

#include <chrono>
#include <cstdint>

namespace quillora_desk {

using Instant = std::chrono::steady_clock::time_point;

// Milliseconds from `from` to `to`, 0 when `to` is earlier.
double elapsed_ms(Instant from, Instant to);

// Milliseconds since the Unix epoch by the wall clock, 0 before the epoch.
std::uint64_t wall_clock_ms();

}  // namespace quillora_desk
