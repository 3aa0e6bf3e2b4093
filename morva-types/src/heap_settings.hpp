#pragma once

// Settings of the process's general allocator, made once at start-up by the program that
// typesets formulas (the application, the benchmarks).

namespace morva_types::heap_settings {

// Keeps freed memory in the process instead of handing it back to the system at once.
//
// By default glibc gives the top of the heap back whenever more than 128 KiB of it is free,
// and maps every block of 128 KiB or more on its own. A long formula frees a few hundred
// kilobytes when it is done, and the next one takes each page of them again as a page fault:
// on a busy machine those faults cost more than typesetting the formula. With these settings
// the heap keeps up to 64 MiB free at its top, grows by at least 1 MiB at a time, and serves
// blocks of up to 32 MiB itself (a document's text, copied on each keystroke, among them).
// Call before the program starts its threads. Returns whether glibc took every setting.
bool keep_freed_memory();

}  // namespace morva_types::heap_settings
