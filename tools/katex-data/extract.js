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

const fs = require("fs");
const path = require("path");
const {
    SOURCE_NOTE, GENERATOR, check, parseArguments, findTypedSource, evaluateModule,
    cppString, cppHex, cppDouble, writeGenerated,
} = require("./common.js");
const {readAdvances} = require("./font_advances.js");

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

// The white circle "○" typed on its own: an ordinary symbol drawn as the large circle, which
// "\bigcirc" draws too, but as a binary operator.
const OWN_ROWS = [
    {mode: "math", font: "main", group: "textord", replace: "\u25ef", name: "\u25cb"},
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

// The width of a glyph is the advance with which the font draws it. The package's table gives
// a few glyphs another width (numbers carried over from the TeX fonts the fonts were made
// from); where the two differ by more than one font unit, the font's own advance is taken and
// the glyph is listed. A font that borrows another's table keeps borrowing it only while its
// own advances agree with that table.
function fontAdvances(font) {
    const file = path.join(katexDir, "dist", "fonts", `KaTeX_${font}.ttf`);
    check(fs.existsSync(file), `the katex package has no font file for ${font}`);
    return readAdvances(fs.readFileSync(file));
}

function withFontAdvances(font, rows) {
    const {unitsPerEm, advances} = fontAdvances(font);
    return rows.map((row) => {
        const advance = advances.get(row.codepoint);
        if (advance === undefined || Math.abs(advance - row.width) <= 1 / unitsPerEm) return row;
        return {...row, width: advance, tableWidth: row.width};
    });
}

function sameWidths(a, b) {
    return a.length === b.length && a.every((row, i) => row.width === b[i].width);
}

// Font name -> {rows, owner}: the rows of every font of METRIC_FONTS, and the font whose table
// holds them.
function measureByFont(tables) {
    const byFont = {};
    for (const font of METRIC_FONTS) {
        const lender = BORROWED_METRICS[font] || font;
        const rows = withFontAdvances(font, tables[lender]);
        byFont[font] = {rows, owner: font};
    }
    for (const [font, lender] of Object.entries(BORROWED_METRICS)) {
        if (sameWidths(byFont[font].rows, byFont[lender].rows)) byFont[font].owner = lender;
    }
    for (const font of METRIC_FONTS) {
        const changed = byFont[font].rows.filter((row) => row.tableWidth !== undefined);
        for (const row of changed) {
            console.log(`${font} ${cppHex(row.codepoint)}: width ${row.tableWidth} -> ` +
                        `advance ${row.width}`);
        }
    }
    return byFont;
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

function metricRow(r) {
    const note = r.tableWidth === undefined ? "" : `  // advance; table width ${r.tableWidth}`;
    return `    {${cppDouble(r.depth)}, ${cppDouble(r.height)}, ${cppDouble(r.italic)}, ` +
           `${cppDouble(r.skew)}, ${cppHex(r.codepoint)}, ${cppDouble(r.width)}},${note}\n`;
}

function writeMetrics(byFont) {
    let text = header("the font metrics and font files") +
        "#include \"morva-font/src/metrics.hpp\"\n\n" +
        "namespace morva_font::metrics {\n\nnamespace {\n\n" +
        "// Fields: depth, height, italic, skew, code point, width.\n";
    let total = 0;
    for (const font of METRIC_FONTS) {
        if (byFont[font].owner !== font) continue;
        text += `\nconstexpr CharMetricsEntry ${tableName(font)}[] = {\n`;
        for (const r of byFont[font].rows) text += metricRow(r);
        text += "};\n";
    }
    text += "\n}  // namespace\n\n" +
        "constinit const std::array<std::span<const CharMetricsEntry>, FontId::KATEX_FONT_COUNT>\n" +
        "    CHAR_METRICS_BY_FONT{{\n";
    for (const font of METRIC_FONTS) {
        const owner = byFont[font].owner;
        const note = owner === font ? "" : `  // ${font} uses ${owner}'s metrics`;
        text += `        ${tableName(owner)},${note}\n`;
        total += byFont[owner].rows.length;
    }
    text += "    }};\n\n}  // namespace morva_font::metrics\n";
    writeGenerated(repoDir, "morva-font/src/metrics_data.cpp", text);
    console.log(`wrote metrics of ${METRIC_FONTS.length} fonts, ${total} glyphs`);
}

writeSymbols(buildSymbolRows());
writeMetrics(measureByFont(buildMetricTables()));
