#!/usr/bin/env node
// Converts the data of an installed katex package into the C++ tables of morva-font:
//   morva-font/src/symbols_data.cpp  the symbol table (SYMBOLS)
//   morva-font/src/metrics_data.cpp  the glyph metrics (CHAR_METRICS_BY_FONT)
//
//   node extract.js <node_modules folder> <repository root>
//
// Run through generate.sh, which installs the pinned package first. The package's modules are
// only evaluated to obtain their values; nothing of their code is carried over.
"use strict";

const {
    SOURCE_NOTE, GENERATOR, check, parseArguments, findTypedSource, evaluateModule,
    cppString, cppHex, cppDouble, writeGenerated,
} = require("./common.js");

const {modulesDir, repoDir, katexDir} = parseArguments();

// ---------------------------------------------------------------------------------------------
// Symbols

// Internal "\@" names that our table keeps together at its end, in this order, ahead of the
// one row of our own.
const TRAILING_NAMES = [
    "\\@not", "\\@gvertneqq", "\\@lvertneqq", "\\@ngeqq", "\\@ngeqslant", "\\@nleqq",
    "\\@nleqslant", "\\@nshortmid", "\\@nshortparallel", "\\@nsubseteqq", "\\@nsupseteqq",
    "\\@varsubsetneq", "\\@varsubsetneqq", "\\@varsupsetneq", "\\@varsupsetneqq", "\\@imath",
    "\\@jmath", "\\@ulcorner", "\\@urcorner", "\\@llcorner", "\\@lrcorner",
];

// The large circle as a character of its own: "\bigcirc" draws it too, but as a binary
// operator, and the character typed on its own is an ordinary symbol.
const OWN_ROWS = [
    {mode: "math", font: "main", group: "textord", replace: "\u25ef", name: "\u25ef"},
];

const GROUPS = new Set(["bin", "close", "inner", "open", "punct", "rel", "accent-token",
                        "mathord", "op-token", "spacing", "textord"]);

// Evaluates the symbol module with its definition function swapped for one that records each
// definition in file order. The table's alias entries (a definition also filed under its own
// character) are therefore never seen: each call is one row.
function readSymbolDefinitions() {
    const rows = [];
    evaluateModule(modulesDir, {
        ...findTypedSource(katexDir, "symbols"),
        edit: (original) => {
            const renamed = original.replace(/export function defineSymbol\(/,
                                             "function ignoredDefinition(");
            check(renamed !== original, "the symbol module defines no defineSymbol");
            return renamed;
        },
        prelude: "const defineSymbol = recordDefinition;\n",
        globals: {
            recordDefinition: (mode, font, group, replace, name) =>
                rows.push({mode, font, group, replace, name}),
        },
    });
    return rows;
}

function codepointOf(row) {
    if (row.replace === null || row.replace === undefined || row.replace === "") return null;
    const chars = [...row.replace];
    check(chars.length === 1, `${row.name} draws ${chars.length} characters`);
    return chars[0].codePointAt(0);
}

function buildSymbolRows() {
    const defined = readSymbolDefinitions();
    check(defined.length === 1881, `${defined.length} symbol definitions, 1881 expected`);

    const keys = new Set();
    for (const row of defined) {
        const key = `${row.mode}\u0000${row.name}`;
        check(!keys.has(key), `${row.mode} ${row.name} is defined twice`);
        keys.add(key);
        check(row.mode === "math" || row.mode === "text", `${row.name}: mode ${row.mode}`);
        check(row.font === "main" || row.font === "ams", `${row.name}: font ${row.font}`);
        check(GROUPS.has(row.group), `${row.name}: group ${row.group}`);
    }

    const trailing = TRAILING_NAMES.map((name) => {
        const found = defined.filter((row) => row.mode === "math" && row.name === name);
        check(found.length === 1, `${name} not found in math mode`);
        return found[0];
    });
    const trailingSet = new Set(trailing);
    const rows = defined.filter((row) => !trailingSet.has(row)).concat(trailing, OWN_ROWS);
    return rows.map((row) => ({...row, codepoint: codepointOf(row)}));
}

// ---------------------------------------------------------------------------------------------
// Metrics

// Table order of the fonts that have metrics; Fraktur-Bold has no table of its own in the
// package and borrows Fraktur-Regular's.
const METRIC_FONTS = [
    "AMS-Regular", "Caligraphic-Regular", "Fraktur-Regular", "Fraktur-Bold", "Main-Bold",
    "Main-BoldItalic", "Main-Italic", "Main-Regular", "Math-BoldItalic", "Math-Italic",
    "SansSerif-Bold", "SansSerif-Italic", "SansSerif-Regular", "Script-Regular",
    "Size1-Regular", "Size2-Regular", "Size3-Regular", "Size4-Regular", "Typewriter-Regular",
];
const BORROWED_METRICS = {"Fraktur-Bold": "Fraktur-Regular"};

function readFontMetrics() {
    const data = evaluateModule(modulesDir, findTypedSource(katexDir, "fontMetricsData")).default;
    check(data && typeof data === "object", "the metrics module has no default export");
    return data;
}

function buildMetricTables() {
    const data = readFontMetrics();
    const names = Object.keys(data);
    check(names.length === 18, `${names.length} fonts with metrics, 18 expected`);
    for (const name of names) check(METRIC_FONTS.includes(name), `unexpected font ${name}`);
    for (const [name, lender] of Object.entries(BORROWED_METRICS)) {
        check(!(name in data), `${name} now has metrics of its own`);
        check(lender in data, `${lender} has no metrics`);
    }

    const tables = {};
    for (const name of names) {
        const rows = Object.entries(data[name]).map(([key, values]) => {
            const codepoint = Number(key);
            check(Number.isInteger(codepoint) && codepoint >= 0, `${name}: key ${key}`);
            check(Array.isArray(values) && values.length === 5 &&
                  values.every((v) => typeof v === "number" && Number.isFinite(v)),
                  `${name} ${key}: ${JSON.stringify(values)}`);
            const [depth, height, italic, skew, width] = values;
            return {codepoint, depth, height, italic, skew, width};
        });
        rows.sort((a, b) => a.codepoint - b.codepoint);
        for (let i = 1; i < rows.length; i++) {
            check(rows[i - 1].codepoint < rows[i].codepoint, `${name}: duplicate code point`);
        }
        tables[name] = rows;
    }
    return tables;
}

// ---------------------------------------------------------------------------------------------
// C++ output

function header(what) {
    return `// Generated by ${GENERATOR} from ${what} of ${SOURCE_NOTE}.\n` +
           "// Do not edit by hand: change the script and run it again.\n\n";
}

function writeSymbols(rows) {
    const lines = rows.map((row) => {
        const mode = row.mode === "math" ? "Mode::Math" : "Mode::Text";
        const font = row.font === "ams" ? "SymbolFont::Ams" : "SymbolFont::Main";
        const cp = row.codepoint === null ? "NO_CODEPOINT" : cppHex(row.codepoint);
        return `    {${cppString(row.name)}, ${cppString(row.group)}, ${mode}, ${font}, ${cp}},`;
    });
    const text = header("the symbol definitions") +
        "#include \"morva-font/src/symbols.hpp\"\n\n" +
        "namespace morva_font::symbols {\n\n" +
        "constinit const std::array<SymbolDef, SYMBOL_COUNT> SYMBOLS{{\n" +
        lines.join("\n") + "\n}};\n\n" +
        "}  // namespace morva_font::symbols\n";
    check(rows.length === 1882, `${rows.length} symbol rows written`);
    writeGenerated(repoDir, "morva-font/src/symbols_data.cpp", text);
    console.log(`wrote ${rows.length} symbol rows`);
}

function tableName(font) {
    return font.replace(/-/g, "_").replace(/([a-z])([A-Z])/g, "$1_$2").toUpperCase();
}

function writeMetrics(tables) {
    let text = header("the font metrics") +
        "#include \"morva-font/src/metrics.hpp\"\n\n" +
        "namespace morva_font::metrics {\n\nnamespace {\n\n" +
        "// Fields: depth, height, italic, skew, code point, width.\n";
    let total = 0;
    for (const [font, rows] of Object.entries(tables)) {
        text += `\nconstexpr CharMetricsEntry ${tableName(font)}[] = {\n`;
        for (const r of rows) {
            text += `    {${cppDouble(r.depth)}, ${cppDouble(r.height)}, ${cppDouble(r.italic)}, ` +
                    `${cppDouble(r.skew)}, ${cppHex(r.codepoint)}, ${cppDouble(r.width)}},\n`;
        }
        text += "};\n";
    }
    text += "\n}  // namespace\n\n" +
        "constinit const std::array<std::span<const CharMetricsEntry>, FontId::KATEX_FONT_COUNT>\n" +
        "    CHAR_METRICS_BY_FONT{{\n";
    for (const font of METRIC_FONTS) {
        const source = BORROWED_METRICS[font] || font;
        const note = source === font ? "" : `  // ${font} uses ${source}'s metrics`;
        text += `        ${tableName(source)},${note}\n`;
        total += tables[source].length;
    }
    text += "    }};\n\n}  // namespace morva_font::metrics\n";
    writeGenerated(repoDir, "morva-font/src/metrics_data.cpp", text);
    console.log(`wrote metrics of ${METRIC_FONTS.length} fonts, ${total} glyphs`);
}

writeSymbols(buildSymbolRows());
writeMetrics(buildMetricTables());
