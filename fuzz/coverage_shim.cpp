// Coverage feedback for libFuzzer from code built by g++.
//
// g++ cannot emit clang's inline 8-bit counters, but -fsanitize-coverage=trace-pc makes it call
// __sanitizer_cov_trace_pc() at the start of every basic block. This file (built without that
// flag) turns each call into a bump of an 8-bit counter chosen by the caller's address, and
// hands the counter array to libFuzzer the way clang-instrumented modules do.

#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* start, std::uint8_t* stop);

namespace {

constexpr std::size_t kCounterBits = 18;
constexpr std::size_t kCounters = std::size_t{1} << kCounterBits;

alignas(64) std::uint8_t counters[kCounters];

__attribute__((constructor)) void register_counters() {
    __sanitizer_cov_8bit_counters_init(counters, counters + kCounters);
}

}  // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
    auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    // Basic blocks are a few bytes apart: mix the high bits down before folding.
    pc ^= pc >> kCounterBits;
    pc *= 0x9E3779B97F4A7C15ull;
    counters[pc >> (64 - kCounterBits)]++;
}
