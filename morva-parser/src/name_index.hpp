#pragma once

// A read-only index from names to entries of a process-wide table, built once. Control
// sequences are looked up for nearly every token that starts with a backslash, in more than one
// table, so a lookup here is one short inline hash, a mask and, as a rule, a single comparison:
// no call into the library's general-purpose hash, no division by a bucket count and no chain
// of list nodes to follow.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace morva_parser::name_index {

namespace detail {

inline std::uint64_t load(const char* at, std::size_t bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, bytes);
    return value;
}

}  // namespace detail

// A hash of a name in a fixed number of steps, whatever its length: two loads that overlap for
// a short name cover all of it, and for a long one its first and last eight bytes, which with
// the length tell command names apart well. Names that share them only probe further.
inline std::uint32_t hash_name(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n >= 8) {
        a = detail::load(p, 8);
        b = detail::load(p + n - 8, 8);
    } else if (n >= 4) {
        a = detail::load(p, 4);
        b = detail::load(p + n - 4, 4);
    } else if (n > 0) {
        a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
            static_cast<unsigned char>(p[n - 1]) << 16;
    }
    std::uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= (b + n) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h >> 32);
}

template <class Entry>
class NameIndex {
  public:
    NameIndex() = default;

    // Room for `count` names without growing: the table is made once, at its final size, and
    // leaves no freed smaller tables behind in the heap.
    [[gnu::cold]] void reserve(std::size_t count) {
        std::size_t size = 64;
        while (size < 2 * count) size *= 2;
        if (size > slots_.size()) resize(size);
    }

    // Enters `entry` under `name`, which must outlive the index; a name already entered keeps
    // its first entry. Only while the index is built, before it is read.
    [[gnu::cold]] void add(std::string_view name, const Entry* entry) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(Slot{name, entry, hash_name(name)});
    }

    // The entry of `name`, or null.
    const Entry* find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        const std::uint32_t hash = hash_name(name);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (!slot.entry) return nullptr;
            if (slot.hash == hash && slot.name.size() == name.size() &&
                std::memcmp(slot.name.data(), name.data(), name.size()) == 0) {
                return slot.entry;
            }
        }
    }

    std::size_t size() const { return count_; }

  private:
    struct Slot {
        std::string_view name;
        const Entry* entry = nullptr;  // null: the slot is free
        std::uint32_t hash = 0;
    };

    [[gnu::cold]] void place(const Slot& slot) {
        for (std::size_t i = slot.hash & mask_;; i = (i + 1) & mask_) {
            Slot& at = slots_[i];
            if (!at.entry) {
                at = slot;
                ++count_;
                return;
            }
            if (at.hash == slot.hash && at.name == slot.name) return;
        }
    }

    // Doubles the table: at most half full keeps the probe runs short.
    [[gnu::cold]] void grow() { resize(slots_.empty() ? 64 : 2 * slots_.size()); }

    // Enters every name again into a table of `size` slots, a power of two.
    [[gnu::cold]] void resize(std::size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& slot : old) {
            if (slot.entry) place(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace morva_parser::name_index
