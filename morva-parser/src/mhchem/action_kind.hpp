#pragma once

// What an action name means in the machine that runs it, worked out once when the machine data
// is loaded so that running an action is a switch rather than a search by name.

#include <cstdint>
#include <string_view>

#include "morva-parser/src/mhchem/buffer.hpp"
#include "morva-parser/src/mhchem/machine_names.hpp"
#include "morva-parser/src/mhchem/node_kind.hpp"

namespace morva_parser::mhchem::actions {

// In the sections of the steps of `apply_into`, each a run of neighbouring values.
enum class ActionKind : std::uint8_t {
    Unknown,
    // Actions that change the buffer and output nothing.
    Append,             // `field` += token ("a=", "b=", ..., "rm=", "text=")
    Replace,            // `field` := owned token ("r=", "rd=", "rq=", "rdt=", "rqt=")
    CeDKv,              // "d= kv" of "ce"
    CeAToO,             // "a to o" of "ce"
    SetSb,              // `sb` := `flag`
    SetBeginsWithBond,  // `beginsWithBond` := `flag`
    ParenthesisUp,
    ParenthesisDown,
    TightOperator,
    PowerMinusOne,
    // Generic actions that output nodes.
    Copy,          // the token as a string node
    Rm,            // node "rm"
    RunMachine,    // the nodes of machine `name` over the token ("text", "ce", "tex-math", ...)
    BracedText,    // "{", the "text" machine's nodes, "}"
    Bond,          // node "bond"
    Operator,      // node "operator"
    Insert,        // a node of the option's kind
    InsertP1,      // the same with `p1`
    InsertP1P2,    // the same with `p1` and `p2`
    Color0Output,  // node "color0"
    Half,          // "1/2"
    // Output actions of the formula machines.
    CeOutput,
    CeOAfterD,
    CeAfterOD,
    CeChargeOrBond,
    CeComma,
    FracOutput,
    TwoArgOutput,        // node `node` ("overset", "underset", "underbrace") over two "ce" runs
    CeColorOutput,       // "color-output" of "ce"
    PqBdColorOutput,     // "color-output" of "pq" and "bd"
    OxidationOutput,     // "{", the "oxidation" machine's nodes, "}"
    StateOfAggregation,  // node `node` over the "o" machine's nodes
    RomanNumeral,
    TextOutput,
    TexMathOutput,
    FixedNode,  // a node of kind `node` without members
    // Output actions of the number and unit machines.
    PuOutput,
    PuEnumber,
    PuNumberPow,
    Pu2Output,
    Pu99Out0,
    Pu99OutO,
};

struct ResolvedAction {
    ActionKind kind = ActionKind::Unknown;
    Field field = Field::a;
    bool flag = false;
    NamedMachine machine = NamedMachine::Ce;  // the machine a kind runs, as it needs one
    NodeKind node = NodeKind::Unlisted;       // a node kind, as the kind needs
};

// Looks `action` up among the actions of `machine`, then among the generic ones.
ResolvedAction resolve_action(std::string_view machine, std::string_view action);

}  // namespace morva_parser::mhchem::actions
