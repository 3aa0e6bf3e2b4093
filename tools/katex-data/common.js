// What the katex data extractors share: their command line, the check of the installed
// package's version, failure reporting, reading a module of the package as a value, and the
// writers of C++ literals.
//
// The package's modules are only evaluated to obtain their values; nothing of their code is
// carried over into ours.
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");

// The generated tables' tests check totals that belong to this release; generate.sh installs
// the same version.
const EXPECTED_KATEX_VERSION = "0.16.47";
const GENERATOR = "tools/katex-data/generate.sh";
const SOURCE_NOTE = `the katex package ${EXPECTED_KATEX_VERSION}`;

const scriptName = path.basename(process.argv[1] || "extract");

function fail(message) {
    console.error(`${scriptName}: ${message}`);
    process.exit(1);
}

function check(condition, message) {
    if (!condition) fail(message);
}

// Reads "<node_modules folder> <repository root>" from the command line and refuses a package
// of any other version than the pinned one.
function parseArguments() {
    const [modulesDir, repoDir] = process.argv.slice(2);
    if (!modulesDir || !repoDir) {
        console.error(`usage: ${scriptName} <node_modules folder> <repository root>`);
        process.exit(2);
    }
    const katexDir = path.join(modulesDir, "katex");
    const manifest = path.join(katexDir, "package.json");
    check(fs.existsSync(manifest), `no katex package in ${modulesDir}`);
    const version = JSON.parse(fs.readFileSync(manifest, "utf8")).version;
    check(version === EXPECTED_KATEX_VERSION,
          `katex ${version} installed, ${EXPECTED_KATEX_VERSION} expected`);
    return {modulesDir, repoDir, katexDir};
}

// The package ships some modules as TypeScript in newer releases and as Flow in older ones;
// returns whichever of src/<name>.ts and src/<name>.js exists, with the sucrase transforms
// that strip its type annotations.
function findTypedSource(katexDir, name) {
    const typescript = path.join(katexDir, "src", `${name}.ts`);
    if (fs.existsSync(typescript)) return {file: typescript, transforms: ["typescript", "imports"]};
    const flow = path.join(katexDir, "src", `${name}.js`);
    check(fs.existsSync(flow), `the katex package has no module ${name}`);
    return {file: flow, transforms: ["flow", "imports"]};
}

// Runs a module of the package, turned into plain CommonJS by sucrase, in a sandbox of its own
// and returns what it exported. `edit` may rewrite the source first, `prelude` is run ahead of
// it, and `globals` are what the module may see besides exports and module. The module may
// import nothing: every value read here is a literal of its own file.
function evaluateModule(modulesDir, {file, transforms, edit = (text) => text, prelude = "",
                                     globals = {}}) {
    const sucrase = require(path.join(modulesDir, "sucrase"));
    const source = edit(fs.readFileSync(file, "utf8"));
    const code = sucrase.transform(source, {transforms}).code;
    const exports = {};
    const sandbox = {
        ...globals,
        exports,
        module: {exports},
        require: (name) => fail(`${path.basename(file)} imports ${name}`),
    };
    vm.createContext(sandbox);
    vm.runInContext(prelude + code, sandbox, {filename: file});
    return sandbox.module.exports;
}

// A C++ string literal: printable ASCII as is, control characters as octal escapes and
// everything else as universal character names, so that the generated file stays ASCII.
function cppString(text) {
    let out = "\"";
    for (const ch of text) {
        const cp = ch.codePointAt(0);
        if (ch === "\\" || ch === "\"") {
            out += "\\" + ch;
        } else if (cp >= 0x20 && cp < 0x7f) {
            out += ch;
        } else if (cp < 0x20 || cp === 0x7f) {
            out += "\\" + cp.toString(8).padStart(3, "0");
        } else if (cp < 0x10000) {
            out += "\\u" + cp.toString(16).toUpperCase().padStart(4, "0");
        } else {
            out += "\\U" + cp.toString(16).toUpperCase().padStart(8, "0");
        }
    }
    return out + "\"";
}

// A long text as adjacent literals of at most `width` characters, one a line, the lines after
// the first starting with `indent`. Only for ASCII text, whose pieces can be cut anywhere.
function cppStringPieces(text, width, indent) {
    check(/^[\x20-\x7e]*$/.test(text), "a text cut into pieces must be printable ASCII");
    const pieces = [];
    for (let i = 0; i < text.length; i += width) pieces.push(cppString(text.slice(i, i + width)));
    return pieces.length ? pieces.join("\n" + indent) : "\"\"";
}

function cppHex(codepoint) {
    return "0x" + codepoint.toString(16).toUpperCase().padStart(4, "0");
}

// Shortest text that reads back as the same double.
function cppDouble(value) {
    return Number.isInteger(value) ? value.toFixed(1) : String(value);
}

function writeGenerated(repoDir, relativePath, text) {
    fs.writeFileSync(path.join(repoDir, relativePath), text);
}

module.exports = {
    EXPECTED_KATEX_VERSION, GENERATOR, SOURCE_NOTE,
    fail, check, parseArguments, findTypedSource, evaluateModule,
    cppString, cppStringPieces, cppHex, cppDouble, writeGenerated,
};
