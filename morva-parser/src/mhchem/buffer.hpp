#pragma once

// The scratch record of one state-machine run, which the actions fill and empty.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva_parser::mhchem {

// The text fields of a buffer, in record order.
enum class Field : std::uint8_t { a, b, p, o, q, d, dType, r, rdt, rd, rqt, rq, text_, rm };
inline constexpr std::size_t kFieldCount = 14;

struct Buffer {
    // Absent and present-but-empty differ: `clear_soft` leaves fields present and empty, and a
    // few readers test presence alone.
    std::array<std::optional<std::string>, kFieldCount> texts{};
    std::int32_t parenthesisLevel = 0;
    bool beginsWithBond = false;
    bool sb = false;

    std::optional<std::string>& operator[](Field f) { return texts[static_cast<std::size_t>(f)]; }
    const std::optional<std::string>& operator[](Field f) const {
        return texts[static_cast<std::size_t>(f)];
    }

    // Present and not empty.
    bool is_set(Field f) const { return (*this)[f] && !(*this)[f]->empty(); }
    // The text, or the empty text when absent.
    std::string_view view(Field f) const {
        return (*this)[f] ? std::string_view(*(*this)[f]) : std::string_view();
    }
    // Takes the field out: it is absent afterwards.
    std::optional<std::string> take(Field f) {
        std::optional<std::string> out = std::move((*this)[f]);
        (*this)[f].reset();
        return out;
    }

    // Every present text becomes empty (and stays present); `sb` becomes false; the parenthesis
    // level and `beginsWithBond` are kept.
    void clear_soft() {
        for (auto& text : texts) {
            if (text) text->clear();
        }
        sb = false;
    }
    // The texts of a formula's parts (the first kPartFields fields) become absent, and then as
    // clear_soft.
    static constexpr std::size_t kPartFields = 6;
    void clear_parts_soft() {
        for (std::size_t i = 0; i < kPartFields; ++i) texts[i].reset();
        for (std::size_t i = kPartFields; i < kFieldCount; ++i) {
            if (texts[i]) texts[i]->clear();
        }
        sb = false;
    }
    // Every text becomes absent, the level 0 and both flags false.
    void clear_all() {
        for (auto& text : texts) text.reset();
        parenthesisLevel = 0;
        beginsWithBond = false;
        sb = false;
    }
};

}  // namespace morva_parser::mhchem
