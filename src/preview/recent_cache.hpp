// What the preview made in this frame and the frame before, by a key that names everything the
// value depends on. A value seen in the previous frame is moved into this frame's set when it is
// asked for again; what a whole frame went without is dropped, so a cache never holds more than
// two frames' values.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

namespace quillora_desk::preview {

template <class V>
class RecentCache {
  public:
    // The value under `key`, made by `make()` when neither this frame nor the previous one has
    // it.
    template <class Make>
    const V& get(std::string key, Make&& make) {
        if (const V* kept = find(key)) return *kept;
        return put(std::move(key), make());
    }

    // The value under `key` when this frame or the previous one has it.
    const V* find(const std::string& key) {
        if (auto it = current_.find(key); it != current_.end()) return &it->second;
        if (auto it = previous_.find(key); it != previous_.end()) {
            V value = std::move(it->second);
            previous_.erase(it);
            return &current_.emplace(key, std::move(value)).first->second;
        }
        return nullptr;
    }

    const V& put(std::string key, V value) {
        return current_.insert_or_assign(std::move(key), std::move(value)).first->second;
    }

    // What the frame before last used and the last did not is let go.
    void next_frame() {
        previous_ = std::move(current_);
        current_.clear();
    }

    [[nodiscard]] std::size_t size() const { return current_.size() + previous_.size(); }

  private:
    std::unordered_map<std::string, V> current_, previous_;
};

}  // namespace quillora_desk::preview
