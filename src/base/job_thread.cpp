#include "src/base/job_thread.hpp"

namespace quillora_desk {

JobThread::JobThread() : thread_([this] { run(); }) {}

JobThread::~JobThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void JobThread::post(std::move_only_function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobThread::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        std::move_only_function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        // Run, and let go of, without the lock, so that handing over never waits for a job.
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}

}  // namespace quillora_desk
