/*
 * Turns monotonic instants into millisecond durations and reads the wall clock as milliseconds
 * since the epoch.
 */
#include "src/base/clock.hpp"

namespace quillora_desk {

double elapsed_ms(Instant from, Instant to) {
    if (to < from) return 0.0;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    // Whole seconds and leftover nanoseconds convert separately, e.g. 1,500,000,000 ns splits into
    // 1 and 500,000,000, giving 1.5 s, then 1500 ms.
    const double seconds = static_cast<double>(ns / 1'000'000'000);
    const double nanos = static_cast<double>(ns % 1'000'000'000);
    return (seconds + nanos / 1e9) * 1000.0;
}

std::uint64_t wall_clock_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace quillora_desk
