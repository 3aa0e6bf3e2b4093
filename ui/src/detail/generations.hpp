#pragma once
// The text system's caches by frame: what this frame and the one before used is kept, older
// entries go, and large sets of them are freed a slice at a time.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui::detail {

// Entries used this frame and the frame before. A generation that goes out of use is
// not destroyed on the spot when it is large: a long document's first layout shapes
// thousands of lines, and freeing them all at once would stall the frame that happens to
// end their life. Such generations are retired and released a slice at a time.
template <class V>
struct Generations {
    using Map = std::unordered_map<std::string, V>;
    static constexpr std::size_t kFreeAtOnce = 64;
    Map current, previous;
    std::vector<Map> retired;
    V* find(const std::string& key) {
        if (auto it = current.find(key); it != current.end()) return &it->second;
        if (auto it = previous.find(key); it != previous.end()) {
            auto [pos, _] = current.emplace(key, std::move(it->second));
            previous.erase(it);
            return &pos->second;
        }
        return nullptr;
    }
    void swap() {
        if (previous.size() > kFreeAtOnce) retired.push_back(std::move(previous));
        previous = std::move(current);
        current.clear();
    }
    // Frees up to `count` retired entries; returns whether any are left.
    bool release(std::size_t count) {
        while (count > 0 && !retired.empty()) {
            Map& oldest = retired.front();
            for (; count > 0 && !oldest.empty(); --count) oldest.erase(oldest.begin());
            if (oldest.empty()) retired.erase(retired.begin());
        }
        return !retired.empty();
    }
    void clear() {
        current.clear();
        previous.clear();
        retired.clear();
    }
};

// Values that something outside the caches still holds (a layout, work done ahead of a frame),
// by key: found again for as long as they live, whether frames used them meanwhile or not. The
// keys of those gone are forgotten once they are as many as the live ones.
template <class V>
class HeldElsewhere {
  public:
    [[nodiscard]] std::shared_ptr<const V> find(const std::string& key) const {
        const auto it = held_.find(key);
        return it == held_.end() ? nullptr : it->second.lock();
    }
    void hold(const std::string& key, const std::shared_ptr<const V>& value) {
        held_[key] = value;
        if (held_.size() < sweep_at_) return;
        std::erase_if(held_, [](const auto& entry) { return entry.second.expired(); });
        sweep_at_ = std::max<std::size_t>(1024, 2 * held_.size());
    }
    void clear() { held_.clear(); }

  private:
    std::unordered_map<std::string, std::weak_ptr<const V>> held_;
    std::size_t sweep_at_ = 1024;
};

}  // namespace ui::detail
