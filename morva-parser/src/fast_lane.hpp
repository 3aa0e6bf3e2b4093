#pragma once

// The one place that decides when the parser and the expander may read past their general
// readers. Most tokens of a formula are letters, digits and signs that no macro can be named by;
// the readers take such tokens, and arguments made of them, in a few instructions instead of
// through expansion, the lookahead and the group reader. Each of those shortcuts asks here
// whether the general reader would have done the same: whether a token passes expansion as it
// is (definitions, \noexpand), whether a shortcut may stand for a level of the parse (depth),
// and where an argument that lies whole on the stack ends. The lexer's catcodes are the lexer's
// to apply (Lexer::next_plain_byte): a shortcut takes only what it cuts as a plain byte.
//
// A change to what the general reader expands or refuses is made here, once, and the test that
// reads formulas with the lane closed (every shortcut declining) holds every shortcut to it.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/macro_expander/macro_namespace.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::fast_lane {

using morva_lexer::token::Token;

class FastLane {
  public:
    // Whether any shortcut may be taken. Closed only by the test that compares the shortcuts
    // with the general readers.
    bool open() const { return open_; }
    void close() { open_ = false; }

    // Whether the general reader would hand `token`, pending on the expander's stack, on exactly
    // as it is, to be read as its text says: no macro that expands is named by it, or \noexpand
    // marks it without making it \relax. Told from the names no macro can have: the answer may
    // be no for a token that would pass (a name some macro may have), never yes for one that
    // would not. Inline: asked of nearly every token.
    [[gnu::always_inline]] bool passes(const macro_expander::MacroNamespace& macros,
                                       const Token& token) const {
        return open_ && !token.treat_as_relax && (token.noexpand || !macros.may_define(token.text));
    }
    // The same, with `names_no_expanding_macro` asked of a name some macro may have, for a reader
    // that looks the definition up to know for sure.
    template <class LookUp>
    [[gnu::always_inline]] bool passes(const macro_expander::MacroNamespace& macros,
                                       const Token& token,
                                       LookUp&& names_no_expanding_macro) const {
        if (!open_ || token.treat_as_relax) return false;
        return token.noexpand || !macros.may_define(token.text) || names_no_expanding_macro();
    }
    // The same for the text of a token that the lexer cuts, which nothing has marked: a byte of
    // the input, or the space that white space there is read as.
    [[gnu::always_inline]] bool passes(const macro_expander::MacroNamespace& macros,
                                       std::string_view cut) const {
        return open_ && !macros.may_define(cut);
    }
    template <class LookUp>
    [[gnu::always_inline]] bool passes(const macro_expander::MacroNamespace& macros,
                                       std::string_view cut,
                                       LookUp&& names_no_expanding_macro) const {
        return open_ && (!macros.may_define(cut) || names_no_expanding_macro());
    }

    // Whether a shortcut may read what parse_expression would, which takes a level of the
    // parse: at the limit the general reader is left to tell the error.
    bool has_level(const stack_safety::DepthState& depth) const {
        return open_ && depth.depth() < depth.limit();
    }

    // The place of the closing brace of the braced argument on top of `stack` (the back is the
    // top) when the whole argument lies there, as the arguments in a macro's own body do: its
    // tokens between the braces are then those the general reader (MacroExpander::read_arg)
    // would pop one by one. None when the top is no "{" or an "EOF" comes before the argument
    // ends, where the general reader reads on or fails.
    std::optional<std::size_t> argument_on_stack(const std::vector<Token>& stack) const;

  private:
    bool open_ = true;
};

}  // namespace morva_parser::fast_lane
