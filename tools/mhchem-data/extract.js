#!/usr/bin/env node
// Converts the mhchem data of an installed katex package into the tables that drive the
// chemistry engine (\ce and \pu), written as C++ into
// morva-parser/src/mhchem/machine_tables_data.cpp:
//   the thirteen state machines  their states, transitions and actions, in the data's order
//   the named expressions        the table of regular expressions, as the data writes them
//
//   node extract.js <node_modules folder> <repository root>
//
// Run through generate.sh, which installs the pinned package first. The module is only
// evaluated to obtain its values (the state machines and the regular expressions it builds);
// nothing of its code is carried over.
"use strict";

const path = require("path");
const {SOURCE_NOTE, check, fail, parseArguments, evaluateModule, cppString,
       writeGenerated} = require("../katex-data/common.js");

const GENERATOR = "tools/mhchem-data/generate.sh";
const OUTPUT = "morva-parser/src/mhchem/machine_tables_data.cpp";

const {modulesDir, repoDir, katexDir} = parseArguments();

// ---------------------------------------------------------------------------------------------
// Reading the values

// The module registers \ce and \pu with katex when it runs; a stand-in that ignores the
// registration is all it needs. Its parser object is a top-level name of the module, which a
// line of ours appended to the source hands out.
function readMhchemValues() {
    const file = path.join(katexDir, "contrib", "mhchem", "mhchem.js");
    const importLine = /^import katex from "katex";$/m;
    const values = evaluateModule(modulesDir, {
        file,
        transforms: ["imports"],
        edit: (original) => {
            check(importLine.test(original), "mhchem.js no longer imports katex as expected");
            return original.replace(importLine, "") +
                   "\nmodule.exports = {machines: mhchemParser.stateMachines," +
                   " patterns: mhchemParser.patterns.patterns};\n";
        },
        globals: {katex: {__defineMacro: () => {}}},
    });
    check(values.machines && values.patterns, "mhchem.js exposes no machines or patterns");
    return values;
}

// ---------------------------------------------------------------------------------------------
// The machines document

const MACHINE_ORDER = ["ce", "a", "o", "text", "pq", "bd", "oxidation", "tex-math",
                       "tex-math tight", "9,9", "pu", "pu-2", "pu-9,9"];

// Transitions per state, in the document's state order.
const EXPECTED_STATES = {
    "ce": "0:61 1:61 2:61 3:56 *:27 r:31 rd:31 as:57 a:44 o:58 d:52 D:51 q:51 qd:50 qD:50 " +
          "dq:50 b:42 p:43 bp:35 rt:30 rdt:30 rdq:29 c0:30",
    "a": "0:6 *:4",
    "o": "0:12 *:10",
    "text": "*:10",
    "pq": "0:22 *:17 f:18",
    "bd": "0:21 *:18 f:19",
    "oxidation": "*:5",
    "tex-math": "*:8",
    "tex-math tight": "*:10",
    "9,9": "*:3",
    "pu": "0:11 *:2 a:9 d:6 /:4 q:4",
    "pu-2": "0:7 1:9 *:6",
    "pu-9,9": "0:4 o:2 *:1",
};

function actionSpec(action) {
    check(typeof action.type_ === "string", "an action without a name");
    return action.option === undefined ? {type_: action.type_}
                                       : {type_: action.type_, option: action.option};
}

function task(raw) {
    check(Array.isArray(raw.action_), "a task without an action list");
    return {
        nextState: raw.nextState === undefined ? null : raw.nextState,
        revisit: raw.revisit === true,
        toContinue: raw.toContinue === true,
        action_: raw.action_.map(actionSpec),
    };
}

function machinesDocument(machines) {
    check(JSON.stringify(Object.keys(machines)) === JSON.stringify(MACHINE_ORDER),
          `machines ${Object.keys(machines).join(", ")}`);
    const out = {};
    for (const name of MACHINE_ORDER) {
        const machine = machines[name];
        const transitions = {};
        for (const [state, list] of Object.entries(machine.transitions)) {
            transitions[state] = list.map((t) => {
                check(typeof t.pattern === "string", `${name}/${state}: a transition without pattern`);
                return {pattern: t.pattern, task: task(t.task)};
            });
        }
        const counts = Object.entries(transitions).map(([s, l]) => `${s}:${l.length}`).join(" ");
        check(counts === EXPECTED_STATES[name], `${name}: states ${counts}`);
        out[name] = {transitions, hasLocalActions: machine.actions !== undefined};
    }
    return out;
}

function checkMachineTotals(doc) {
    const totals = {states: 0, transitions: 0, next: 0, stay: 0, revisit: 0, toContinue: 0,
                    actions: 0, options: 0};
    for (const machine of Object.values(doc)) {
        check(machine.hasLocalActions, "a machine without local actions");
        for (const list of Object.values(machine.transitions)) {
            totals.states += 1;
            for (const {task} of list) {
                totals.transitions += 1;
                totals[task.nextState === null ? "stay" : "next"] += 1;
                if (task.revisit) totals.revisit += 1;
                if (task.toContinue) totals.toContinue += 1;
                totals.actions += task.action_.length;
                totals.options += task.action_.filter((a) => "option" in a).length;
            }
        }
    }
    const expected = {states: 50, transitions: 1278, next: 969, stay: 309, revisit: 18,
                      toContinue: 3, actions: 2136, options: 474};
    check(JSON.stringify(totals) === JSON.stringify(expected),
          `machine totals ${JSON.stringify(totals)}`);
}

// ---------------------------------------------------------------------------------------------
// The patterns document

function patternsDocument(patterns) {
    const regex = {};
    const functionKeys = [];
    for (const [name, value] of Object.entries(patterns)) {
        if (value instanceof RegExp || Object.prototype.toString.call(value) === "[object RegExp]") {
            check(value.flags === "", `pattern ${name} has flags ${value.flags}`);
            check(value.source.startsWith("^"), `pattern ${name} is not anchored`);
            regex[name] = value.source;
        } else if (typeof value === "function") {
            functionKeys.push(name);
        } else {
            fail(`pattern ${name} is neither an expression nor a function`);
        }
    }
    check(Object.keys(regex).length === 62, `${Object.keys(regex).length} expressions, 62 expected`);
    check(functionKeys.length === 31, `${functionKeys.length} matchers, 31 expected`);
    return {regex, functionKeys};
}

// ---------------------------------------------------------------------------------------------
// Output

// An action's option as the tables write it: the data holds whole numbers, texts and truth
// values only.
function optionCpp(option) {
    if (option === undefined) return "{}";
    if (typeof option === "string") return `option_text(${cppString(option)})`;
    if (typeof option === "boolean") return `option_truth(${option})`;
    check(typeof option === "number" && Number.isInteger(option) && Math.abs(option) < 2 ** 31,
          `an option of another kind: ${JSON.stringify(option)}`);
    return `option_integer(${option})`;
}

// The machines as four flat tables, each row pointing at its first child and their count in the
// next: machines at their states, states at their transitions, transitions at their actions.
function machineTables(doc) {
    const machines = [], states = [], transitions = [], actions = [];
    for (const [name, machine] of Object.entries(doc)) {
        const firstState = states.length;
        for (const [state, list] of Object.entries(machine.transitions)) {
            const firstTransition = transitions.length;
            for (const {pattern, task} of list) {
                const firstAction = actions.length;
                for (const action of task.action_) {
                    actions.push(`{${cppString(action.type_)}, ${optionCpp(action.option)}}`);
                }
                const next = task.nextState === null ? "std::nullopt" : cppString(task.nextState);
                transitions.push(`{${cppString(pattern)}, ${next}, ${task.revisit}, ` +
                                 `${task.toContinue}, {ACTIONS + ${firstAction}, ` +
                                 `${task.action_.length}}}`);
            }
            states.push(`{${cppString(state)}, {TRANSITIONS + ${firstTransition}, ${list.length}}}`);
        }
        const count = states.length - firstState;
        machines.push(`{${cppString(name)}, {STATES + ${firstState}, ${count}}, ` +
                      `${machine.hasLocalActions}}`);
    }
    return {machines, states, transitions, actions};
}

function rows(list) {
    return list.map((row) => `    ${row},`).join("\n");
}

function render(doc, patternsDoc) {
    const {machines, states, transitions, actions} = machineTables(doc);
    const patterns = Object.entries(patternsDoc.regex)
        .map(([name, source]) => `{${cppString(name)}, ${cppString(source)}}`);
    return `// Generated by ${GENERATOR} from the mhchem 3.3.0 data of
// ${SOURCE_NOTE} (contrib/mhchem, Apache License 2.0; see THIRD-PARTY.md).
// Do not edit by hand: change the script and run it again.

#include "morva-parser/src/mhchem/machine_tables.hpp"

namespace morva_parser::mhchem::data {

namespace {

// ${actions.length} actions. Fields: type_, option.
constexpr ActionEntry ACTIONS[] = {
${rows(actions)}
};

// ${transitions.length} transitions. Fields: pattern, nextState, revisit, toContinue, action_.
constexpr TransitionEntry TRANSITIONS[] = {
${rows(transitions)}
};

// ${states.length} states, in the order of their machines. Fields: name, transitions.
constexpr StateEntry STATES[] = {
${rows(states)}
};

// Fields: name, states, hasLocalActions.
constexpr MachineEntry MACHINES[] = {
${rows(machines)}
};

// The named expressions, as the data writes them. Fields: name, source.
constexpr PatternEntry PATTERNS[] = {
${rows(patterns)}
};

}  // namespace

const MachineTables MHCHEM_TABLES{MACHINES, PATTERNS};

}  // namespace morva_parser::mhchem::data
`;
}

const {machines, patterns} = readMhchemValues();
const machinesDoc = machinesDocument(machines);
checkMachineTotals(machinesDoc);
const patternsDoc = patternsDocument(patterns);
// The data's own size, as compact and pretty-printed JSON: a release whose data differs in any
// way is told here rather than by the engine's tests.
const machinesText = JSON.stringify(machinesDoc);
const patternsText = JSON.stringify(patternsDoc, null, 2);
check(Buffer.byteLength(machinesText) === 169727,
      `machines of ${Buffer.byteLength(machinesText)} bytes as JSON, 169727 expected`);
check(Buffer.byteLength(patternsText) === 3731,
      `patterns of ${Buffer.byteLength(patternsText)} bytes as JSON, 3731 expected`);
check(/^[\x20-\x7e]*$/.test(machinesText) && /^[\n\x20-\x7e]*$/.test(patternsText),
      "the data is not plain ASCII");

writeGenerated(repoDir, OUTPUT, render(machinesDoc, patternsDoc));
console.log(`wrote ${OUTPUT}: ${Object.keys(machinesDoc).length} machines, ` +
            `${Object.keys(patternsDoc.regex).length} expressions`);
