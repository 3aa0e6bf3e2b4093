// A thread that lets go of large immutable structures (the parse of a long document) for the UI
// thread: freeing tens of thousands of shared pieces one by one would otherwise take a part of
// every keystroke's frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace quillora_desk {

class ReleaseWorker {
  public:
    ReleaseWorker();
    // Lets go of everything still handed over, then ends the thread.
    ~ReleaseWorker();
    ReleaseWorker(const ReleaseWorker&) = delete;
    ReleaseWorker& operator=(const ReleaseWorker&) = delete;

    // The reference is dropped on the worker's thread. What it points to must be safe to free
    // there: immutable, or shared only through atomic reference counts.
    void release(std::shared_ptr<const void> object);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const void>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillora_desk
