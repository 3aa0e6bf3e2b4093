/*
 * Moves a shared reference into a job that drops it on the worker thread; null is ignored.
 */
#include "src/base/release_worker.hpp"

#include <utility>

namespace quillora_desk {

void ReleaseWorker::release(std::shared_ptr<const void> object) {
    if (!object) return;
    thread_.post([object = std::move(object)]() mutable { object.reset(); });
}

}  // namespace quillora_desk
