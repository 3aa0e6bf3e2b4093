// The program's entry: the start instant, the trace line "main", the allocator's settings, and
// the application over the embedded assets, which runs the start-up callback and returns when
// its loop ends.
#include <chrono>
#include <memory>

#include "morva-types/src/heap_settings.hpp"
#include "src/app/startup.hpp"
#include "src/base/heap_pages.hpp"
#include "src/base/trace.hpp"
#include "src/resources/assets.hpp"

namespace quillora_desk {

// About what the first frame of a long document allocates, the frame itself included.
constexpr std::size_t START_UP_HEAP = 30 << 20;

int main() {
    const Instant start = std::chrono::steady_clock::now();
    trace("main", start);
    // The preview typesets its formulas on every frame: their memory stays for the next frame.
    morva_types::heap_settings::keep_freed_memory();
    heap_pages::reserve_huge_top(START_UP_HEAP);
    ui::Application application(std::make_shared<resources::Assets>());
    application.run([start](ui::App& cx) { app::start_up(cx, start); });
    return 0;
}

}  // namespace quillora_desk

int main() {
    return quillora_desk::main();
}
