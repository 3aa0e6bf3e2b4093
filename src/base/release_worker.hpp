// A thread that lets go of large immutable structures (the parse of a long document) for the UI
// thread: freeing tens of thousands of shared objects one by one would otherwise take a part of
// every keystroke's frame.
#pragma once

#include <memory>

#include "src/base/job_thread.hpp"

namespace quillora_desk {

class ReleaseWorker {
  public:
    // The reference is dropped on the worker's thread. What it points to must be safe to free
    // there: immutable, or shared only through atomic reference counts.
    void release(std::shared_ptr<const void> object);

  private:
    // Lets go of everything still handed over when it ends.
    JobThread thread_;
};

}  // namespace quillora_desk
