// A thread of its own that runs the jobs handed to it, one at a time and in the order they came,
// for work that must not hold up the UI thread: writing the documents, freeing large structures.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace quillora_desk {

class JobThread {
  public:
    JobThread();
    // Runs every job still handed over, then ends the thread.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void post(std::move_only_function<void()> job);

    // Runs `job` on the thread; its result comes back through the future.
    template <class Job>
    std::future<std::invoke_result_t<Job&>> submit(Job job) {
        std::packaged_task<std::invoke_result_t<Job&>()> task(std::move(job));
        std::future<std::invoke_result_t<Job&>> result = task.get_future();
        post(std::move(task));
        return result;
    }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::move_only_function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillora_desk
