#include "morva-types/src/heap_settings.hpp"

#include <malloc.h>

namespace morva_types::heap_settings {

namespace {

constexpr int kTrimThreshold = 64 << 20;
constexpr int kTopPad = 1 << 20;
// glibc's largest threshold on 64-bit systems.
constexpr int kMapThreshold = 32 << 20;

}  // namespace

bool keep_freed_memory() {
    // Each setting also stops glibc from adjusting the thresholds to the blocks it sees, so the
    // mapping threshold is set with the others.
    bool taken = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
    taken = mallopt(M_TOP_PAD, kTopPad) == 1 && taken;
    taken = mallopt(M_MMAP_THRESHOLD, kMapThreshold) == 1 && taken;
    return taken;
}

}  // namespace morva_types::heap_settings
