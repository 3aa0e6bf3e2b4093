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

#include "morva-types/src/name_hash.hpp"

namespace morva_parser::name_index {

using morva_types::name_hash::hash_name;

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
                same_bytes(slot.name.data(), name.data(), name.size())) {
                return slot.entry;
            }
        }
    }

    std::size_t size() const { return count_; }

  private:
    // Whether `n` bytes at `a` and at `b` are equal, for the names of one length that a probe
    // finds: as the hash reads them, in two loads that overlap for a short name (no library call
    // for the names of a few bytes that most control sequences are), the rest of a long one
    // compared after.
    static bool same_bytes(const char* a, const char* b, std::size_t n) {
        if (n >= 8) {
            if (load<8>(a) != load<8>(b) || load<8>(a + n - 8) != load<8>(b + n - 8)) return false;
            return n <= 16 || std::memcmp(a + 8, b + 8, n - 16) == 0;
        }
        if (n >= 4) return load<4>(a) == load<4>(b) && load<4>(a + n - 4) == load<4>(b + n - 4);
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    template <std::size_t Bytes>
    static std::uint64_t load(const char* at) {
        std::uint64_t value = 0;
        std::memcpy(&value, at, Bytes);
        return value;
    }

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
