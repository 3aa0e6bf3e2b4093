#pragma once

// What the process-wide tables hold under a name: a built-in macro, a command, a symbol of
// either mode. A control sequence is asked about in all of them, one after the other, as it is
// expanded and then parsed; one index over the names of all three answers every question with
// a single probe, and the parser keeps the answer beside its lookahead.

#include <array>
#include <cstdint>
#include <string_view>

#include "morva-parser/src/macro_expander/macro_namespace.hpp"
#include "morva-parser/src/name_index.hpp"
#include "morva-types/src/mode.hpp"

namespace morva_parser::functions {
struct FunctionSpec;
}

namespace morva_parser::name_meanings {

// The row of SYMBOLS a name has in one mode, or none.
inline constexpr std::uint16_t kNoSymbol = 0xFFFF;

struct Meaning {
    // The built-in macro (in BUILTINS), the command (in FUNCTIONS): null when there is none.
    const macro_expander::SharedMacro* builtin_macro = nullptr;
    const functions::FunctionSpec* function = nullptr;
    // By mode (math, text): the row get_symbol finds by name, or kNoSymbol.
    std::array<std::uint16_t, 2> symbol_rows{kNoSymbol, kNoSymbol};

    std::uint16_t symbol_row(morva_types::Mode mode) const {
        return symbol_rows[static_cast<std::size_t>(mode)];
    }
};

using MeaningIndex = name_index::NameIndex<Meaning>;

// The index of the meanings of all names, built on first use: for a reader that asks about
// many names and keeps it, so that each lookup is inline.
const MeaningIndex& index();

// The meaning of `name` in the process-wide tables, built on first use; null for a name none
// of them holds.
const Meaning* find(std::string_view name);

// A meaning found once for a token's text and kept with it. Token texts stay where they are for
// the whole parse, so a text at the same place and of the same length is the same name.
class KnownMeaning {
  public:
    void set(std::string_view text, const Meaning* meaning) {
        text_ = text.data();
        size_ = text.size();
        meaning_ = meaning;
    }
    // The meaning of `text`, looked up only when it is not the text it was last found for.
    const Meaning* of(std::string_view text) {
        if (text.data() != text_ || text.size() != size_) set(text, find(text));
        return meaning_;
    }

  private:
    const char* text_ = nullptr;
    std::size_t size_ = 0;
    const Meaning* meaning_ = nullptr;
};

}  // namespace morva_parser::name_meanings
