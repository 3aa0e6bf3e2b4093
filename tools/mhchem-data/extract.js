#!/usr/bin/env node
// Converts the mhchem data of an installed katex package into the two documents that the
// chemistry engine reads on its first \ce or \pu:
//   the machines document  thirteen state machines as compact JSON
//   the patterns document  the named regular expressions as pretty-printed JSON
// both written as C++ literals into morva-parser/src/mhchem/embedded_documents.cpp.
//
//   node extract.js <node_modules folder> <repository root>
//
// Run through generate.sh, which installs the pinned package first. The module is only
// evaluated to obtain its values (the state machines and the regular expressions it builds);
// nothing of its code is carried over.
"use strict";

const path = require("path");
const {SOURCE_NOTE, check, fail, parseArguments, evaluateModule, cppString, cppStringPieces,
       writeGenerated} = require("../katex-data/common.js");

const GENERATOR = "tools/mhchem-data/generate.sh";
const OUTPUT = "morva-parser/src/mhchem/embedded_documents.cpp";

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

// A pretty-printed document as one literal per line, so that the file stays readable.
function linePieces(text, indent) {
    const lines = text.split("\n");
    return lines.map((line, i) => cppString(i + 1 < lines.length ? line + "\n" : line))
        .join("\n" + indent);
}

function render(machinesText, patternsText) {
    return `// Generated by ${GENERATOR} from the mhchem 3.3.0 data of
// ${SOURCE_NOTE} (contrib/mhchem, Apache License 2.0; see THIRD-PARTY.md).
// Do not edit by hand: change the script and run it again.

#include "morva-parser/src/mhchem/embedded_documents.hpp"

namespace morva_parser::mhchem::data {

// The literals are cut where the script chose; the formatter leaves them so.
// clang-format off

// ${machinesText.length} bytes: the thirteen state machines, compact.
const std::string_view MACHINES_DOCUMENT =
    ${cppStringPieces(machinesText, 96, "    ")};

// ${patternsText.length} bytes: the named regular expressions and the names of the matchers
// written as code, pretty-printed.
const std::string_view PATTERNS_DOCUMENT =
    ${linePieces(patternsText, "    ")};

// clang-format on

}  // namespace morva_parser::mhchem::data
`;
}

const {machines, patterns} = readMhchemValues();
const machinesDoc = machinesDocument(machines);
checkMachineTotals(machinesDoc);
const machinesText = JSON.stringify(machinesDoc);
const patternsText = JSON.stringify(patternsDocument(patterns), null, 2);
check(Buffer.byteLength(machinesText) === 169727,
      `machines document of ${Buffer.byteLength(machinesText)} bytes, 169727 expected`);
check(Buffer.byteLength(patternsText) === 3731,
      `patterns document of ${Buffer.byteLength(patternsText)} bytes, 3731 expected`);
check(/^[\x20-\x7e]*$/.test(machinesText) && /^[\n\x20-\x7e]*$/.test(patternsText),
      "the documents are not plain ASCII");

writeGenerated(repoDir, OUTPUT, render(machinesText, patternsText));
console.log(`wrote ${OUTPUT}: machines ${machinesText.length} bytes, patterns ${patternsText.length} bytes`);
