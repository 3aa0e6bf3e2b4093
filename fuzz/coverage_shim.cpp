// Coverage feedback for libFuzzer from code built by g++.
//
// g++ cannot emit clang's inline 8-bit counters, but -fsanitize-coverage=trace-pc makes it call
// __sanitizer_cov_trace_pc() at the start of every basic block. This file (built without that
// flag) turns each call into a bump of an 8-bit counter of the calling block, and hands the
// counters to libFuzzer the way clang-instrumented modules do.
//
// Every block gets a counter of its own. At start-up the executable's code is searched for the
// calls to __sanitizer_cov_trace_pc, and their return addresses go, in address order, into an
// open-addressed table; a block's counter is its slot of the table. Hashing the addresses into
// a fixed array instead shared counters between blocks and left most of a large array unused,
// which libFuzzer still reads after every input. The slots follow from the code alone, so every
// process of one build numbers the blocks alike, as libFuzzer's workers need.

#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* start, std::uint8_t* stop);
extern "C" void __sanitizer_cov_trace_pc();

namespace {

// Room for about twice the blocks a target traces (the engine has some 60,000): a table at most
// half full finds a block in one or two probes.
#ifndef QUILLORA_COVERAGE_SLOT_BITS
#define QUILLORA_COVERAGE_SLOT_BITS 17
#endif
constexpr std::size_t kSlotBits = QUILLORA_COVERAGE_SLOT_BITS;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
constexpr std::size_t kMask = kSlots - 1;
constexpr std::uint8_t kCallOpcode = 0xE8;  // call rel32
constexpr std::size_t kCallLength = 5;

// Return addresses as offsets from the start of the code searched, plus one (0 = empty slot).
std::uint32_t slot_keys[kSlots];
alignas(64) std::uint8_t counters[kSlots];
std::uintptr_t code_start = 0;
bool ready = false;

std::size_t slot_of_key(std::uint32_t key) {
    return (key * 0x9E3779B1u) >> (32 - kSlotBits);
}

// The slot of a return address: its own, or the empty slot where the search ended for an address
// that is no known call site.
__attribute__((no_sanitize("address", "undefined"))) inline std::size_t find_slot(
    std::uint32_t key) {
    std::size_t slot = slot_of_key(key);
    while (slot_keys[slot] != key && slot_keys[slot] != 0) slot = (slot + 1) & kMask;
    return slot;
}

void add_site(std::uintptr_t return_address) {
    const auto key = static_cast<std::uint32_t>(return_address - code_start + 1);
    const std::size_t slot = find_slot(key);
    slot_keys[slot] = key;
}

struct CodeRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

// The executable segments of the program itself (not of the libraries it loads).
int find_code(dl_phdr_info* info, std::size_t, void* data) {
    auto* range = static_cast<CodeRange*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || !(header.p_flags & PF_X)) continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const auto own = reinterpret_cast<std::uintptr_t>(&__sanitizer_cov_trace_pc);
        if (own < start || own >= start + header.p_memsz) continue;
        range->start = start;
        range->end = start + header.p_memsz;
        return 1;
    }
    return 0;
}

// Every "call __sanitizer_cov_trace_pc" in the code, in address order. A byte sequence that
// merely looks like one costs a slot and nothing else.
void find_call_sites(const CodeRange& range) {
    const auto target = reinterpret_cast<std::uintptr_t>(&__sanitizer_cov_trace_pc);
    const auto* code = reinterpret_cast<const std::uint8_t*>(range.start);
    const std::size_t size = range.end - range.start;
    std::size_t sites = 0;
    for (std::size_t at = 0; at + kCallLength <= size && sites < kSlots / 2; ++at) {
        const void* next = std::memchr(code + at, kCallOpcode, size - kCallLength + 1 - at);
        if (!next) break;
        at = static_cast<const std::uint8_t*>(next) - code;
        std::int32_t displacement = 0;
        std::memcpy(&displacement, code + at + 1, sizeof displacement);
        const std::uintptr_t return_address = range.start + at + kCallLength;
        if (return_address + static_cast<std::intptr_t>(displacement) != target) continue;
        add_site(return_address);
        ++sites;
    }
}

__attribute__((constructor)) void register_counters() {
    CodeRange range;
    dl_iterate_phdr(find_code, &range);
    if (range.start != 0) {
        code_start = range.start;
        find_call_sites(range);
        ready = true;
    }
    __sanitizer_cov_8bit_counters_init(counters, counters + kSlots);
}

}  // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
    // Constructors of instrumented code may run before the table is built.
    if (!ready) return;
    const auto return_address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const auto key = static_cast<std::uint32_t>(return_address - code_start + 1);
    counters[find_slot(key)]++;
}
