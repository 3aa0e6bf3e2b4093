#pragma once

// The state-machine interpreter: runs one named machine of the embedded data over a text and
// returns the output nodes that its actions produce.

#include <string_view>

#include "morva-parser/src/mhchem/runtime_ctx.hpp"

namespace morva_parser::mhchem::engine {

// What a run answers when the parse has no machine steps left.
inline constexpr std::string_view kStepLimitMessage =
    "state-machine step limit exceeded (100000 steps per formula)";

// Runs `machine` over `input`. Each run takes one level of the parse's depth counter, so that
// nested runs (a \ce inside a \ce, the sub-machines of the actions) share the parse's limit.
Result<NodeList> go_machine(const RuntimeCtx& ctx, std::string_view input,
                            std::string_view machine);
Result<NodeList> go_machine(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine);
// The same, adding the nodes at the end of `out`, where the caller wants them, instead of
// returning a list to be moved there. A failing run leaves `out` with some of its nodes: the
// caller drops it with the error.
Status go_machine_into_text(const RuntimeCtx& ctx, std::string_view input, std::string_view machine,
                            NodeList& out);
Status go_machine_into_text(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine,
                            NodeList& out);
// An empty run would take a level and give it straight back: testing the limit is the same, and
// most parts of a formula are empty, so that test is made here, without the call.
template <class Machine>
inline Status go_machine_into(const RuntimeCtx& ctx, std::string_view input, Machine machine,
                              NodeList& out) {
    if (!input.empty()) return go_machine_into_text(ctx, input, machine, out);
    if (ctx.depth->depth() >= ctx.depth->limit()) {
        return error::fail(stack_safety::kRecursionLimitMessage);
    }
    return {};
}
// The run of a machine of a formula's part over a text that is not empty, while the formula is
// written as it is made: written into `part` when its course is known (known_courses.hpp), and
// otherwise made into `list`, as go_machine_into makes it. (In known_courses.cpp, where the
// usual parts are run at once.)
Status go_part_into_text(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine,
                         const texify::WrittenTo& part, NodeList& list);
// The same run for any part, its input normalised first.
Status go_any_part_into_text(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine,
                             const texify::WrittenTo& part, NodeList& list);
// The same run with every transition tried, also where its course is known (known_courses.hpp):
// what a known course must agree with.
Status go_machine_by_transitions(const RuntimeCtx& ctx, std::string_view input,
                                 std::string_view machine, NodeList& out);

}  // namespace morva_parser::mhchem::engine
