#include "morva-parser/src/mhchem/engine.hpp"

#include <algorithm>

#include "morva-parser/src/mhchem/actions.hpp"
#include "morva-parser/src/mhchem/buffer.hpp"
#include "morva-parser/src/mhchem/known_courses.hpp"
#include "morva-parser/src/mhchem/patterns.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::mhchem::engine {

namespace {

namespace utf8 = morva_types::utf8;

constexpr int kWatchdog = 10;

// What a character of the input stands for in the machines; none when it stands for itself.
std::optional<std::string_view> normalised_form(char32_t c) {
    switch (c) {
        case 0x0A:
            return " ";
        case 0x2010:
        case 0x2013:
        case 0x2014:
        case 0x2212:
            return "-";
        case 0x2026:
            return "...";
        default:
            return std::nullopt;
    }
}

// The bytes one character of the input appends to the normalised text.
std::string_view appended(std::string_view input, const utf8::Decoded& d, std::size_t pos) {
    if (const auto form = normalised_form(d.cp)) return *form;
    if (d.cp == utf8::kReplacement && d.len == 1) return utf8::kReplacementText;
    return input.substr(pos, d.len);
}

// Line feeds become blanks, dashes hyphens and the ellipsis three full stops; a byte that is
// no UTF-8 becomes U+FFFD, so the expressions always see well-formed text. Each character is
// charged at "text append" with the bytes it appends; characters of equal length in a row are
// handed to the charges as one run. A run works on `input` itself when every character stands
// for itself (the input outlives the run), as in nearly every text, which is told here.
bool stands_for_itself(std::string_view input) {
    return std::all_of(input.begin(), input.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\n'; });
}
// Else the normalised copy, made in `out`.
[[gnu::noinline]] Result<std::string_view> normalised_copy(Charges& charges, std::string_view input,
                                                           std::string& out) {
    out.reserve(input.size());
    std::size_t run_length = 0;
    std::uint64_t run_count = 0;
    for (std::size_t pos = 0; pos < input.size();) {
        const utf8::Decoded d = utf8::decode(input, pos);
        const std::string_view piece = appended(input, d, pos);
        out += piece;
        pos += d.len;
        if (piece.size() != run_length && run_count > 0) {
            MHCHEM_TRY_STATUS(charges.charge_bytes(run_length, run_count, "text append"));
            run_count = 0;
        }
        run_length = piece.size();
        ++run_count;
    }
    MHCHEM_TRY_STATUS(charges.charge_bytes(run_length, run_count, "text append"));
    return std::string_view(out);
}

class Run {
  public:
    Run(const RuntimeCtx& ctx, const data::MachineDef& machine, std::string_view input,
        NodeList& output)
        : ctx_(ctx), machine_(machine), output_(output), remaining_(input), last_(input) {}

    Status go() {
        std::size_t list = machine_.initial_list;
        for (;;) {
            if (!ctx_.charges.step()) return error::fail(std::string(kStepLimitMessage));
            if (list == data::kNoState) {
                return error::fail("no transitions for state " +
                                   (state_name_ ? *state_name_ : std::string("0")));
            }
            MHCHEM_TRY(outcome, pass(list));
            if (outcome == Outcome::Done) return {};
            if (remaining_.data() == last_.data() && remaining_.size() == last_.size()) {
                if (--watchdog_ < 1) return error::fail("mhchem bug U");
            } else {
                watchdog_ = kWatchdog;
                last_ = remaining_;
            }
            list = current_list_;
        }
    }

  private:
    enum class Outcome { Next, Done };

    // The transition's pattern at the start of the remaining input. The expressions matched by
    // hand, most of the tries of a pass ("empty", "else"), are answered here as the matcher
    // answers them (they have no groups: the token is the whole match).
    patterns::MatchResult match(const data::Transition& t) const {
        if (t.by_hand) {
            const std::size_t length = t.by_hand->hand_length(remaining_);
            if (length == regex::kCodedNoMatch) return std::optional<patterns::PatternHit>();
            if (length != regex::kCodedAskEngine) {
                return patterns::MatchResult(
                    std::in_place, std::in_place,
                    patterns::MatchToken::text(remaining_.substr(0, length)),
                    remaining_.substr(length));
            }
        }
        return patterns::match_pattern(ctx_.data, t.matcher, t.pattern, remaining_, ctx_.charges);
    }

    Result<Outcome> pass(std::size_t list_index) {
        const data::State& state = machine_.states[list_index];
        const auto& transitions = state.transitions;
        if (transitions.empty()) return error::fail("mhchem bug U");
        current_list_ = list_index;
        bool fired = false;
        // Only the transitions that can match the input's first byte are tried; the others
        // would all answer no match.
        std::span<const std::uint16_t> candidates = state.candidates(remaining_);
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const std::uint16_t index = candidates[k];
            const data::Transition& t = transitions[index];
            MHCHEM_TRY(hit, match(t));
            if (!hit) continue;
            fired = true;
            for (const data::ActionSpec& action : t.task.action_) {
                if (actions::apply_flag(buffer_, action.resolved)) continue;
                if (actions::apply_append(ctx_, buffer_, action.resolved, hit->token)) continue;
                // The output of a formula, most of the other actions, as the dispatcher runs it.
                if (action.resolved.kind == actions::ActionKind::CeOutput) {
                    MHCHEM_TRY_STATUS(
                        actions::ce_output_into(ctx_, buffer_, action.option_integer(), output_));
                    continue;
                }
                MHCHEM_TRY_STATUS(
                    actions::apply_into(ctx_, machine_.name, buffer_, *hit, action, output_));
            }
            if (t.task.moves) {
                // Only a message reads the name, so its text is not fetched here.
                state_name_ = &*t.task.nextState;
                current_list_ = t.task.next_list;
            }
            if (remaining_.empty()) return Outcome::Done;
            if (!t.task.revisit) remaining_ = hit->remainder;
            if (!t.task.toContinue) return Outcome::Next;
            // The next transitions see the shortened input, which may start with another byte.
            const std::span<const std::uint16_t> next = state.candidates(remaining_);
            if (next.data() != candidates.data()) {
                candidates = next;
                k = static_cast<std::size_t>(std::upper_bound(next.begin(), next.end(), index) -
                                             next.begin()) -
                    1;
            }
        }
        if (!fired) return error::fail("mhchem bug U");
        return Outcome::Next;
    }

    const RuntimeCtx& ctx_;
    const data::MachineDef& machine_;
    const std::string* state_name_ = nullptr;  // none for the first state, "0"
    std::size_t current_list_ = data::kNoState;
    Buffer buffer_;
    NodeList& output_;
    std::string_view remaining_;
    std::string_view last_;
    int watchdog_ = kWatchdog;
};

}  // namespace

namespace {

// Apart from the run's entry, which most sub-runs leave by a known course: the frame of a run
// of the transitions, with its buffer, is made only where one is.
[[gnu::noinline]] Status run_transitions(const RuntimeCtx& ctx, std::string_view text,
                                         const data::MachineDef& machine, NodeList& out) {
    return Run(ctx, machine, text, out).go();
}

// Where a run of a formula's part puts its nodes: into the part, written as it is made, when
// its course is known, and otherwise into a list.
struct ToPart {
    const texify::WrittenTo& part;
    NodeList& list;
};
NodeList& known_out(NodeList& out) {
    return out;
}
const texify::WrittenTo& known_out(const ToPart& out) {
    return out.part;
}
NodeList& list_of(NodeList& out) {
    return out;
}
NodeList& list_of(const ToPart& out) {
    return out.list;
}

// The name of a machine, for the message that it is unknown: the built-in machines are named
// only there.
std::string_view machine_name(std::string_view machine) {
    return machine;
}
std::string_view machine_name(NamedMachine machine) {
    return name_of(machine);
}

// A run over a text that is not empty, its level taken.
template <bool kKnownCourses, class Name, class Out>
Status run_text(const RuntimeCtx& ctx, std::string_view input, Name machine,
                const data::MachineDef* def, Out&& out) {
    std::string normalised;
    std::string_view text = input;
    if (stands_for_itself(input)) {
        // Every character is one byte that stands for itself: most texts, at once.
        MHCHEM_TRY_STATUS(ctx.charges.charge_bytes(1, input.size(), "text append"));
    } else {
        MHCHEM_TRY(copy, normalised_copy(ctx.charges, input, normalised));
        text = copy;
    }
    if constexpr (kKnownCourses) {
        if (def && def->course != data::KnownCourse::None && may_follow_course(def->course, text)) {
            if (auto known = run_known_course(ctx, def->course, text, known_out(out))) {
                return std::move(*known);
            }
        }
    }
    if (!def) return error::fail("unknown state machine " + std::string(machine_name(machine)));
    return run_transitions(ctx, text, *def, list_of(out));
}

template <bool kKnownCourses, class Name>
Status run_machine(const RuntimeCtx& ctx, std::string_view input, Name machine,
                   const data::MachineDef* def, NodeList& out) {
    // An empty run would take a level and give it straight back; testing the limit is the
    // same and spares the shared counter two atomic updates on the many empty sub-runs.
    if (input.empty()) {
        if (ctx.depth->depth() >= ctx.depth->limit()) {
            return error::fail(stack_safety::kRecursionLimitMessage);
        }
        return {};
    }
    auto guard = stack_safety::DepthGuard::enter(ctx.depth);
    if (!guard) return error::fail(stack_safety::kRecursionLimitMessage);
    // The runs inside a conversion, most of them, run on its charges as they are.
    if (ctx.charges.converting()) {
        return run_text<kKnownCourses>(ctx, input, machine, def, out);
    }
    // A run made again on the budget itself (see Charges) starts from the nodes it was given.
    const std::size_t given = out.size();
    return ctx.charges.on_tally([&]() -> Status {
        out.resize(given);
        return run_text<kKnownCourses>(ctx, input, machine, def, out);
    });
}

}  // namespace

Status go_machine_into_text(const RuntimeCtx& ctx, std::string_view input, std::string_view machine,
                            NodeList& out) {
    return run_machine<true>(ctx, input, machine, ctx.machine(machine), out);
}

Status go_machine_into_text(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine,
                            NodeList& out) {
    return run_machine<true>(ctx, input, machine, ctx.data.machine(machine), out);
}

Status go_any_part_into_text(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine,
                             const texify::WrittenTo& part, NodeList& list) {
    // Nodes are written as they are made only in the first run of a conversion.
    if (!ctx.charges.converting()) return go_machine_into_text(ctx, input, machine, list);
    auto guard = stack_safety::DepthGuard::enter(ctx.depth);
    if (!guard) return error::fail(stack_safety::kRecursionLimitMessage);
    return run_text<true>(ctx, input, machine, ctx.data.machine(machine), ToPart{part, list});
}

Status go_machine_by_transitions(const RuntimeCtx& ctx, std::string_view input,
                                 std::string_view machine, NodeList& out) {
    return run_machine<false>(ctx, input, machine, ctx.machine(machine), out);
}

Result<NodeList> go_machine(const RuntimeCtx& ctx, std::string_view input,
                            std::string_view machine) {
    NodeList out;
    MHCHEM_TRY_STATUS(run_machine<true>(ctx, input, machine, ctx.machine(machine), out));
    return out;
}

Result<NodeList> go_machine(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine) {
    NodeList out;
    MHCHEM_TRY_STATUS(run_machine<true>(ctx, input, machine, ctx.data.machine(machine), out));
    return out;
}

}  // namespace morva_parser::mhchem::engine
