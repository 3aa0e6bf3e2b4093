#include "src/base/release_worker.hpp"

#include <utility>

namespace quillora_desk {

ReleaseWorker::ReleaseWorker() : thread_([this] { run(); }) {}

ReleaseWorker::~ReleaseWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ReleaseWorker::release(std::shared_ptr<const void> object) {
    if (!object) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(object));
    }
    wake_.notify_one();
}

void ReleaseWorker::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        std::shared_ptr<const void> object = std::move(queue_.front());
        queue_.pop_front();
        // Dropped without the lock, so that handing over never waits for a release.
        lock.unlock();
        object.reset();
        lock.lock();
    }
}

}  // namespace quillora_desk
