// The pages behind the heap that start-up fills for the first time.
#pragma once

#include <cstddef>

namespace quillora_desk::heap_pages {

// Start-up touches some tens of megabytes of fresh heap (the frame it paints among them, 4 MiB
// of it at 1280 × 800), and the system gives each 4 KiB page of it on a fault of its own: on a
// virtual machine such a fault costs tens of microseconds, and the faults took a third of the
// first frame's time. Grows the heap's free top by `bytes` at once and asks the system to give
// that part of it in huge pages (2 MiB each) where it offers them; the memory is only taken
// when it is first written, as before.
//
// Call after the allocator's settings (morva_types::heap_settings::keep_freed_memory), which
// keep a free top of this size, and before the program starts its threads. `bytes` must be
// below the size from which the allocator maps blocks on their own (32 MiB there). Returns
// whether the system took the request; without huge pages the heap works as before.
bool reserve_huge_top(std::size_t bytes);

}  // namespace quillora_desk::heap_pages
