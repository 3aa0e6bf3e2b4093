#include "src/base/release_worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quillora_desk {
namespace {

struct Recorder {
    Recorder(std::atomic<int>* f, std::atomic<bool>* c) : freed(f), on_caller(c) {}
    Recorder(const Recorder&) = delete;
    std::atomic<int>* freed;
    std::atomic<bool>* on_caller;
    std::thread::id caller = std::this_thread::get_id();
    ~Recorder() {
        freed->fetch_add(1);
        if (std::this_thread::get_id() == caller) on_caller->store(true);
    }
};

// What is handed over is freed on the worker's thread, all of it by the time the worker ends;
// what someone else still holds lives on.
TEST(ReleaseWorker, FreesWhatItIsHandedOnItsOwnThread) {
    std::atomic<int> freed{0};
    std::atomic<bool> on_caller{false};
    std::shared_ptr<Recorder> kept;
    {
        ReleaseWorker worker;
        for (int i = 0; i < 200; ++i) {
            auto object = std::make_shared<Recorder>(&freed, &on_caller);
            if (i == 7) kept = object;
            worker.release(std::move(object));
        }
        worker.release(nullptr);
    }
    EXPECT_EQ(freed.load(), 199);
    EXPECT_FALSE(on_caller.load());
    kept.reset();
    EXPECT_EQ(freed.load(), 200);
}

}  // namespace
}  // namespace quillora_desk
