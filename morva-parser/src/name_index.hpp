#pragma once

// A read-only index from names to entries of a process-wide table, built once. Control
// sequences are looked up for nearly every token that starts with a backslash, in more than one
// table, so a lookup here is one short inline hash, a mask and, as a rule, a single comparison:
// no call into the library's general-purpose hash, no division by a bucket count and no chain
// of list nodes to follow. A slot holds its name's words (name_hash.hpp), which are the whole of
// a name of up to 16 bytes: a probe compares them in the slot it has loaded anyway, instead of
// following the name's pointer to bytes elsewhere in memory, often a cache miss of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "morva-types/src/name_hash.hpp"

namespace morva_parser::name_index {

using morva_types::name_hash::hash_words;
using morva_types::name_hash::name_words;
using morva_types::name_hash::NameWords;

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
        place(Slot{name_words(name), entry, static_cast<std::uint32_t>(name.size())}, name.data());
    }

    // The entry of `name`, or null.
    const Entry* find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        const NameWords words = name_words(name);
        const std::size_t size = name.size();
        for (std::size_t i = hash_words(words, size) & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (!slot.entry) return nullptr;
            if (slot.holds(words, size) && same_middle(names_[i], name.data(), size)) {
                return slot.entry;
            }
        }
    }

    std::size_t size() const { return count_; }

  private:
    // Whether the bytes of two names of `n` bytes whose words are equal are equal too: those of
    // up to 16 bytes are their words; only a longer one's middle is left to compare.
    static bool same_middle(const char* a, const char* b, std::size_t n) {
        return n <= 16 || std::memcmp(a + 8, b + 8, n - 16) == 0;
    }

    struct Slot {
        NameWords words;
        const Entry* entry = nullptr;  // null: the slot is free
        std::uint32_t size = 0;

        bool holds(NameWords other, std::size_t other_size) const {
            return words.head == other.head && words.tail == other.tail && size == other_size;
        }
    };

    // Enters `slot`, whose name's bytes are at `name`.
    [[gnu::cold]] void place(const Slot& slot, const char* name) {
        for (std::size_t i = hash_words(slot.words, slot.size) & mask_;; i = (i + 1) & mask_) {
            Slot& at = slots_[i];
            if (!at.entry) {
                at = slot;
                names_[i] = name;
                ++count_;
                return;
            }
            if (at.holds(slot.words, slot.size) && same_middle(names_[i], name, slot.size)) return;
        }
    }

    // Doubles the table: at most half full keeps the probe runs short.
    [[gnu::cold]] void grow() { resize(slots_.empty() ? 64 : 2 * slots_.size()); }

    // Enters every name again into a table of `size` slots, a power of two.
    [[gnu::cold]] void resize(std::size_t size) {
        std::vector<Slot> old = std::move(slots_);
        std::vector<const char*> old_names = std::move(names_);
        slots_.assign(size, Slot{});
        names_.assign(size, nullptr);
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i].entry) place(old[i], old_names[i]);
        }
    }

    std::vector<Slot> slots_;
    // The bytes of each slot's name, read only for the middle of a name longer than 16 bytes.
    std::vector<const char*> names_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace morva_parser::name_index
