#pragma once

// The actions that the machines' transitions name: the dispatcher, the generic actions that
// every machine shares, the small text operations they all use, and the larger output actions
// of the formula ("ce") and number and unit ("pu", "pu-2", "pu-9,9") machines.

#include <optional>
#include <string>
#include <string_view>

#include "morva-parser/src/mhchem/action_kind.hpp"
#include "morva-parser/src/mhchem/buffer.hpp"
#include "morva-parser/src/mhchem/data.hpp"
#include "morva-parser/src/mhchem/patterns.hpp"
#include "morva-parser/src/mhchem/runtime_ctx.hpp"

namespace morva_parser::mhchem::actions {

using patterns::MatchToken;
using patterns::PatternHit;

// ---- Dispatch. ----

// Runs one action of a transition that fired in `machine`: first the machine's own actions,
// then the generic ones; "mhchem bug A: {machine} / {action}" when neither knows the name.
Result<NodeList> apply(const RuntimeCtx& ctx, std::string_view machine, Buffer& buffer,
                       const PatternHit& hit, const data::ActionSpec& action);
// The same for an action whose meaning was resolved when the data was loaded.
Result<NodeList> apply_resolved(const RuntimeCtx& ctx, std::string_view machine, Buffer& buffer,
                                const PatternHit& hit, const data::ActionSpec& action);
// The same, appending the action's nodes to `out`.
Status apply_into(const RuntimeCtx& ctx, std::string_view machine, Buffer& buffer,
                  const PatternHit& hit, const data::ActionSpec& action, NodeList& out);

// Runs an action that only sets a flag of the buffer ("sb=...", "beginsWithBond=..."), a
// quarter of all the actions a formula runs, where the interpreter stands; false for any other.
inline bool apply_flag(Buffer& buffer, const ResolvedAction& what) {
    switch (what.kind) {
        case ActionKind::SetSb:
            buffer.sb = what.flag;
            return true;
        case ActionKind::SetBeginsWithBond:
            buffer.beginsWithBond = what.flag;
            return true;
        default:
            return false;
    }
}

// Runs an action that appends a token of one text to a field ("o=", "q=", ...), nearly half of
// all the actions a formula runs, where the interpreter stands, when its text fits the tally:
// as cat does, without the call; false, changing nothing, for any other action or token.
inline bool apply_append(const RuntimeCtx& ctx, Buffer& buffer, const ResolvedAction& what,
                         const MatchToken& token) {
    if (what.kind != ActionKind::Append) return false;
    const MatchToken::Text* text = token.as_text();
    if (!text || !ctx.charges.fits_on_tally(Cost{0, text->text.size(), 0})) return false;
    std::optional<std::string>& slot = buffer[what.field];
    if (!slot) slot.emplace();
    slot->append(text->text);
    return true;
}

// ---- Text operations shared by the actions. ----

// A token as one text: a text token's own slice, or the texts of a list joined into a text of
// the conversion's own.
class TokenText {
  public:
    explicit TokenText(MatchToken::Text text) : slice_(text.text), owned_(text.owned) {}
    explicit TokenText(std::string joined) : joined_(std::move(joined)), owned_(true) {}

    std::string_view view() const { return joined_ ? std::string_view(*joined_) : slice_; }
    // The conversion's own text, charged when it was made, rather than a borrowed slice.
    bool owned() const { return owned_; }
    std::string take() && { return joined_ ? std::move(*joined_) : std::string(slice_); }

  private:
    std::string_view slice_;
    std::optional<std::string> joined_;
    bool owned_ = false;
};

// The token as one text: a single text as it is (no copy, no charge); a list's texts joined,
// each charged at "text append".
Result<TokenText> token_string(const RuntimeCtx& ctx, const MatchToken& token);
// The token as a text of its own: a single text copied at "text copy", a list joined.
Result<std::string> owned_token(const RuntimeCtx& ctx, const MatchToken& token);
// A single text, or the first text of a list; none for a list without texts.
std::optional<std::string_view> first_text(const MatchToken& token);
// Appends the token to a field, which becomes present first.
Status cat(const RuntimeCtx& ctx, Buffer& buffer, Field field, const MatchToken& token);
// The text with every "$" removed.
Result<std::string> remove_dollars(const RuntimeCtx& ctx, std::string_view text);
// The text with every non-overlapping match of `expression`, from left to right, replaced.
Result<std::string> replace_regex(const RuntimeCtx& ctx, const regex::Regex& expression,
                                  std::string_view text, std::string_view replacement);

// Adds a string node of a token text to `out`: its copy when borrowed, itself when owned.
Status add_text_value(const RuntimeCtx& ctx, NodeList& out, TokenText text);

// ---- Output actions of the "ce" machine. ----

// Flushes the buffer into an arrow or a "chemfive" node; `entity_follows` is the option of
// "output" when it is a number (2: the entity may carry an amount).
Result<NodeList> ce_output(const RuntimeCtx& ctx, Buffer& buffer,
                           std::optional<int> entity_follows);
// The same, adding the nodes at the end of `out`.
Status ce_output_into(const RuntimeCtx& ctx, Buffer& buffer, std::optional<int> entity_follows,
                      NodeList& out);
Result<NodeList> ce_o_after_d(const RuntimeCtx& ctx, Buffer& buffer, const MatchToken& token);
Result<NodeList> ce_after_od(const RuntimeCtx& ctx, Buffer& buffer, const MatchToken& token,
                             bool after_d);
Result<NodeList> ce_charge_or_bond(const RuntimeCtx& ctx, Buffer& buffer, const MatchToken& token);
// The state of aggregation of "ce" ("(aq)"), its text run by the "o" machine, added to `out`.
Status ce_state_of_aggregation(const RuntimeCtx& ctx, const MatchToken& token, NodeList& out);
Result<NodeList> ce_comma(const RuntimeCtx& ctx, std::int32_t parenthesis_level,
                          const MatchToken& token);

// ---- Output actions of the "pu", "pu-2" and "pu-9,9" machines. ----

enum class DigitsSide { BeforeMarker, AfterMarker };  // "output-0", "output-o"

// Each adds its nodes to the end of `out`, as push_all would add a list of them.
Status pu_output(const RuntimeCtx& ctx, Buffer& buffer, NodeList& out);
Status pu2_output(const RuntimeCtx& ctx, Buffer& buffer, NodeList& out);
Status pu_enumber(const RuntimeCtx& ctx, const MatchToken& token, NodeList& out);
Status pu_number_pow(const RuntimeCtx& ctx, const MatchToken& token, NodeList& out);
Status pu99_out(const RuntimeCtx& ctx, Buffer& buffer, DigitsSide side, NodeList& out);

// The degree sign or "^o" or "^{o}" before C and F, and a whole text of ASCII digits.
const regex::Regex& RE_CELSIUS_C();
const regex::Regex& RE_CELSIUS_F();
const regex::Regex& RE_DIGITS_ONLY();

}  // namespace morva_parser::mhchem::actions
