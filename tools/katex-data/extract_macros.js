#!/usr/bin/env node
// Writes morva-parser/src/macro_expander/builtin_text_macros_data.cpp: the built-in text
// macros, 262 (name, replacement text) rows in the order the expander loads them.
//
//   node extract_macros.js <node_modules folder> <repository root>
//
// Run through generate.sh, which installs the pinned package first. The row order and most
// texts are ours (TEXTS below); the rows we leave open take the text that the package's macro
// module defines for the same name. That module is only evaluated to record its definitions of
// replacement texts; its native macros are skipped and nothing of its code is carried over.
"use strict";

const {
    GENERATOR, SOURCE_NOTE, check, parseArguments, findTypedSource, evaluateModule, cppString,
    writeGenerated,
} = require("./common.js");

const {modulesDir, repoDir, katexDir} = parseArguments();

// ---------------------------------------------------------------------------------------------
// The rows, in table order. `\clap` and `\notni` appear twice, with one text each.

const NAMES = [
    "\\bgroup", "\\egroup", "\\lq", "\\rq", "\\aa", "\\AA", "~", "\\hphantom", "\\not", "\\neq",
    "\\ne", "\u2260", "\\notin", "\u2209", "\\notni", "\u220c", "\\iff", "\\implies",
    "\\impliedby", "\\varGamma", "\\varDelta", "\\varTheta", "\\varLambda", "\\varXi", "\\varPi",
    "\\varSigma", "\\varUpsilon", "\\varPhi", "\\varPsi", "\\varOmega", "\\,", "\\thinspace",
    "\\>", "\\:", "\\medspace", "\\;", "\\thickspace", "\\!", "\\negthinspace", "\\negmedspace",
    "\\negthickspace", "\\enspace", "\\enskip", "\\quad", "\\qquad", "\\newline", "\\@hspace",
    "\\@hspacer", "\\llap", "\\rlap", "\\clap", "\\TeX", "\\LaTeX", "\\KaTeX", "\\imath",
    "\\jmath", "\\minuso", "\\clap", "\\mathstrut", "\\underbar", "\\Bbbk", "\\substack",
    "\\boxed", "\\colon", "\\cdots", "\\dotsb", "\\dotsm", "\\dotsi", "\\dotsx", "\\DOTSI",
    "\\DOTSB", "\\DOTSX", "\\gvertneqq", "\\lvertneqq", "\\ngeqq", "\\ngeqslant", "\\nleqq",
    "\\nleqslant", "\\nshortmid", "\\nshortparallel", "\\nsubseteqq", "\\nsupseteqq",
    "\\ulcorner", "\\urcorner", "\\llcorner", "\\lrcorner", "\\varsubsetneq", "\\varsubsetneqq",
    "\\varsupsetneq", "\\varsupsetneqq", "\\lBrace", "\\rBrace", "\\llbracket", "\\rrbracket",
    "\\copyright", "\\textregistered", "\\textcopyright", "\\tmspace", "\u2258", "\u2259",
    "\u225a", "\u225b", "\u225d", "\u225e", "\u225f", "\u27c2", "\u203c", "\u231c", "\u231d",
    "\u231e", "\u231f", "\u00a9", "\u00ae", "\u2237", "\u2239", "\u2254", "\u2255", "\u2a74",
    "\u27e6", "\u27e7", "\u2983", "\u2984", "\u29b5", "\\vdots", "\u22ee", "\\bmod", "\\pod",
    "\\pmod", "\\mod", "\\limsup", "\\liminf", "\\injlim", "\\projlim", "\\varlimsup",
    "\\varliminf", "\\varinjlim", "\\varprojlim", "\\argmin", "\\argmax", "\\plim",
    "\\ordinarycolon", "\\vcentcolon", "\\dblcolon", "\\coloneqq", "\\Coloneqq", "\\coloneq",
    "\\Coloneq", "\\eqqcolon", "\\Eqqcolon", "\\eqcolon", "\\Eqcolon", "\\colonapprox",
    "\\Colonapprox", "\\colonsim", "\\Colonsim", "\\ratio", "\\coloncolon", "\\colonequals",
    "\\coloncolonequals", "\\equalscolon", "\\equalscoloncolon", "\\colonminus",
    "\\coloncolonminus", "\\minuscolon", "\\minuscoloncolon", "\\coloncolonapprox",
    "\\coloncolonsim", "\\simcolon", "\\simcoloncolon", "\\approxcolon", "\\approxcoloncolon",
    "\\bra", "\\ket", "\\braket", "\\Braket", "\\Bra", "\\Ket", "\\darr", "\\dArr", "\\Darr",
    "\\lang", "\\rang", "\\uarr", "\\uArr", "\\Uarr", "\\N", "\\R", "\\Z", "\\alef",
    "\\alefsym", "\\Alpha", "\\Beta", "\\bull", "\\Chi", "\\clubs", "\\cnums", "\\Complex",
    "\\Dagger", "\\diamonds", "\\empty", "\\Epsilon", "\\Eta", "\\exist", "\\harr", "\\hArr",
    "\\Harr", "\\hearts", "\\image", "\\infin", "\\Iota", "\\isin", "\\Kappa", "\\larr",
    "\\lArr", "\\Larr", "\\lrarr", "\\lrArr", "\\Lrarr", "\\Mu", "\\natnums", "\\Nu",
    "\\Omicron", "\\plusmn", "\\rarr", "\\rArr", "\\Rarr", "\\real", "\\reals", "\\Reals",
    "\\Rho", "\\sdot", "\\sect", "\\spades", "\\sub", "\\sube", "\\supe", "\\Tau", "\\thetasym",
    "\\weierp", "\\Zeta", "\\blue", "\\orange", "\\pink", "\\red", "\\green", "\\gray",
    "\\purple", "\u212c", "\u2130", "\u2131", "\u210b", "\u2110", "\u2112", "\u2133", "\u211b",
    "\u212d", "\u210c", "\u2128", "\\notni", "\\angln", "\\set", "\\Set",
];

// ---------------------------------------------------------------------------------------------
// Our texts. Every row named here keeps this text whatever the package says.

const TEXTS = new Map(Object.entries({
    "\\bgroup": "{",
    "\\egroup": "}",
    "\\lq": "`",
    "~": "\\nobreakspace",
    "\\hphantom": "\\smash{\\phantom{#1}}",
    "\\not": "\\html@mathml{\\mathrel{\\mathrlap\\@not}\\nobreak}{\\char\"338}",
    "\\neq": "\\html@mathml{\\mathrel{\\not=}}{\\mathrel{\\char`\u2260}}",
    "\\notin": "\\html@mathml{\\mathrel{{\\in}\\mathllap{/\\mskip1mu}}}{\\mathrel{\\char`\u2209}}",
    "\\notni": "\\html@mathml{\\not\\ni}{\\mathrel{\\char`\u220c}}",
    "\\iff": "\\DOTSB\\;\\Longleftrightarrow\\;",
    "\\implies": "\\DOTSB\\;\\Longrightarrow\\;",
    "\\impliedby": "\\DOTSB\\;\\Longleftarrow\\;",
    // Spacing: the kern in text mode, the math skip in math mode.
    "\\,": "\\TextOrMath{\\kern{.1667em}}{\\mskip{3mu}}",
    "\\thinspace": "\\,",
    "\\>": "\\mskip{4mu}",
    "\\:": "\\TextOrMath{\\kern{.2222em}}{\\mskip{4mu}}",
    "\\medspace": "\\:",
    "\\;": "\\TextOrMath{\\kern{.2777em}}{\\mskip{5mu}}",
    "\\thickspace": "\\;",
    "\\!": "\\TextOrMath{\\kern{-.1667em}}{\\mskip{-3mu}}",
    "\\negthinspace": "\\!",
    "\\negmedspace": "\\TextOrMath{\\kern{-.2222em}}{\\mskip{-4mu}}",
    "\\negthickspace": "\\TextOrMath{\\kern{-.2777em}}{\\mskip{-5mu}}",
    "\\enspace": "\\kern.5em ",
    "\\enskip": "\\hskip.5em\\relax",
    "\\quad": "\\hskip1em\\relax",
    "\\qquad": "\\hskip2em\\relax",
    "\\newline": "\\\\\\relax",
    "\\@hspace": "\\hskip #1\\relax",
    "\\@hspacer": "\\rule{0pt}{0pt}\\hskip #1\\relax",
    "\\llap": "\\mathllap{\\textrm{#1}}",
    "\\rlap": "\\mathrlap{\\textrm{#1}}",
    "\\clap": "\\mathclap{\\textrm{#1}}",
    "\\TeX": "\\textrm{\\html@mathml{T\\kern-.1667em\\raisebox{-.5ex}{E}\\kern-.125emX}{TeX}}",
    "\\imath": "\\html@mathml{\\@imath}{\u0131}",
    "\\jmath": "\\html@mathml{\\@jmath}{\u0237}",
    "\\minuso": "\\mathbin{\\html@mathml{{\\mathrlap{\\mathchoice{\\kern{0.145em}}" +
        "{\\kern{0.145em}}{\\kern{0.1015em}}{\\kern{0.0725em}}\\circ}{-}}}{\\char`\u29b5}}",
    "\\mathstrut": "\\vphantom{(}",
    "\\underbar": "\\underline{\\text{#1}}",
    "\\substack": "\\begin{subarray}{c}#1\\end{subarray}",
    "\\boxed": "\\fbox{$\\displaystyle{#1}$}",
    "\\colon": "\\nobreak\\mskip2mu\\mathpunct{}\\mathchoice{\\mkern-3mu}{\\mkern-3mu}{}{}{:}" +
        "\\mskip6mu\\relax",
    "\\cdots": "\\@cdots",
    "\\dotsb": "\\cdots",
    "\\dotsm": "\\cdots",
    "\\dotsi": "\\!\\cdots",
    "\\dotsx": "\\ldots\\,",
    "\\DOTSI": "\\relax",
    "\\DOTSB": "\\relax",
    "\\DOTSX": "\\relax",
    "\\lBrace": "\\mathopen{\\{\\mkern-3.2mu[}",
    "\\rBrace": "\\mathclose{]\\mkern-3.2mu\\}}",
    "\\llbracket": "\\mathopen{[\\mkern-3.2mu[}",
    "\\rrbracket": "\\mathclose{]\\mkern-3.2mu]}",
    "\\copyright": "\\textcircled{c}",
    "\\textcopyright": "\\html@mathml{\\textcircled{c}}{\\char`\u00a9}",
    "\\tmspace": "\\TextOrMath{\\kern#1#3}{\\mskip#1#2}\\relax",
    // Relations drawn as a sign over "=", two of them by a glyph of the private-use area.
    "\u2258": "\\mathrel{\ue258}",
    "\u2259": "\\stackrel{\\tiny\\wedge}{=}",
    "\u225a": "\\stackrel{\\tiny\\vee}{=}",
    "\u225b": "\\stackrel{\\scriptsize\\star}{=}",
    "\u225d": "\\stackrel{\\tiny\\mathrm{def}}{=}",
    "\u225e": "\\mathrel{\ue25e}",
    "\u225f": "\\stackrel{\\tiny?}{=}",
    "\u203c": "\\mathclose{!\\mkern-0.8mu!}",
    "\\vdots": "{\\varvdots\\rule{0pt}{15pt}}",
    "\\bmod": "\\mathchoice{\\mskip1mu}{\\mskip1mu}{\\mskip5mu}{\\mskip5mu}\\mathbin{\\rm mod}" +
        "\\mathchoice{\\mskip1mu}{\\mskip1mu}{\\mskip5mu}{\\mskip5mu}",
    "\\pod": "\\allowbreak\\mathchoice{\\mkern18mu}{\\mkern8mu}{\\mkern8mu}{\\mkern8mu}(#1)",
    "\\pmod": "\\pod{{\\rm mod}\\mkern6mu#1}",
    "\\mod": "\\allowbreak\\mathchoice{\\mkern18mu}{\\mkern12mu}{\\mkern12mu}{\\mkern12mu}" +
        "{\\rm mod}\\,\\,#1",
    "\\plim": "\\DOTSB\\mathop{\\operatorname{plim}}\\limits",
    "\\ordinarycolon": ":",
    "\\vcentcolon": "\\mathrel{\\mathop\\ordinarycolon}",
    "\\dblcolon": "\\html@mathml{\\mathrel{\\vcentcolon\\mathrel{\\mkern-.9mu}\\vcentcolon}}" +
        "{\\mathop{\\char\"2237}}",
    "\\coloneqq": "\\html@mathml{\\mathrel{\\vcentcolon\\mathrel{\\mkern-1.2mu}=}}" +
        "{\\mathop{\\char\"2254}}",
    "\\bra": "\\mathinner{\\langle{#1}|}",
    "\\ket": "\\mathinner{|{#1}\\rangle}",
    "\\braket": "\\mathinner{\\langle{#1}\\rangle}",
    "\\Braket": "\\bra@ket{\\left\\langle}{\\,\\middle\\vert\\,}{\\,\\middle\\vert\\,}" +
        "{\\right\\rangle}",
    "\\Bra": "\\left\\langle#1\\right|",
    "\\Ket": "\\left|#1\\right\\rangle",
    "\\darr": "\\downarrow",
    "\\Alpha": "\\mathrm{A}",
    "\\image": "\\Im",
    "\\gray": "\\textcolor{gray}{#1}",
    "\u212d": "\\mathfrak{C}",
    "\u210c": "\\mathfrak{H}",
    "\u2128": "\\mathfrak{Z}",
    "\\angln": "{\\angl n}",
    "\\set": "\\bra@set{\\{\\,}{\\mid}{}{\\,\\}}",
    "\\Set": "\\bra@set{\\left\\{\\:}{\\;\\middle\\vert\\;}{\\;\\middle\\Vert\\;}{\\:\\right\\}}",
}));

// The families whose texts follow one rule.
function addFamilies() {
    const capitals = ["Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Upsilon",
                      "Phi", "Psi", "Omega"];
    for (const c of capitals) TEXTS.set(`\\var${c}`, `\\mathit{\\${c}}`);

    // Negated relations and corners drawn by the symbol of the same name with "@".
    for (const name of ["gvertneqq", "lvertneqq", "ngeqq", "ngeqslant", "nleqq", "nleqslant",
                        "nshortmid", "nshortparallel", "nsubseteqq", "nsupseteqq", "ulcorner",
                        "urcorner", "llcorner", "lrcorner", "varsubsetneq", "varsubsetneqq",
                        "varsupsetneq", "varsupsetneqq"]) {
        TEXTS.set(`\\${name}`, `\\@${name}`);
    }

    const limits = {liminf: "lim\\,inf", limsup: "lim\\,sup", injlim: "inj\\,lim",
                    projlim: "proj\\,lim", argmin: "arg\\,min", argmax: "arg\\,max"};
    for (const [name, words] of Object.entries(limits)) {
        TEXTS.set(`\\${name}`, `\\DOTSB\\operatorname*{${words}}`);
    }
    const underLimits = {varlimsup: "overline", varliminf: "underline",
                         varinjlim: "underrightarrow", varprojlim: "underleftarrow"};
    for (const [name, command] of Object.entries(underLimits)) {
        TEXTS.set(`\\${name}`, `\\DOTSB\\operatorname*{\\${command}{\\mathrm{lim}}}`);
    }

    const colours = {blue: "6495ed", orange: "ffa500", pink: "ff00af", red: "df0030",
                     green: "28ae7b", purple: "9d38bd"};
    for (const [name, hex] of Object.entries(colours)) {
        TEXTS.set(`\\${name}`, `\\textcolor{##${hex}}{#1}`);
    }

    const script = {"\u212c": "B", "\u2130": "E", "\u2131": "F", "\u210b": "H", "\u2110": "I",
                    "\u2112": "L", "\u2133": "M", "\u211b": "R"};
    for (const [character, letter] of Object.entries(script)) {
        TEXTS.set(character, `\\mathscr{${letter}}`);
    }
}

// The rows that follow a rule but take their text from the package, each checked against that
// rule; together with the rows we leave open (taken as they come, see `openText`).
const KATEX_FORMS = [
    // A logo like \TeX's, with kerns and a raised small capital A.
    {names: ["\\LaTeX", "\\KaTeX"], form: /^\\textrm\{\\html@mathml\{.*\\raisebox\{.*\\TeX\}\{/},
    // A Unicode character that stands for the control sequence of the same symbol.
    {names: ["\u231c", "\u231d", "\u231e", "\u231f", "\u00a9", "\u00ae", "\u2237", "\u2239",
             "\u2254", "\u2255", "\u2a74", "\u27e6", "\u27e7", "\u2983", "\u2984", "\u29b5",
             "\u22ee"],
     form: /^\\[A-Za-z]+$/},
    // The colon family: a relation of colons and a sign with a kern of -1.2mu.
    {names: ["\\Coloneqq", "\\coloneq", "\\Coloneq", "\\eqqcolon", "\\Eqqcolon", "\\eqcolon",
             "\\Eqcolon", "\\colonapprox", "\\Colonapprox", "\\colonsim", "\\Colonsim"],
     form: /^\\html@mathml\{\\mathrel\{.*\\mathrel\{\\mkern-1\.2mu\}.*\}\}\{\\mathop\{.*\}\}$/},
    {names: ["\\simcolon", "\\simcoloncolon", "\\approxcolon", "\\approxcoloncolon"],
     form: /^\\mathrel\{\\(sim|approx)\\mathrel\{\\mkern-1\.2mu\}\\(vcentcolon|dblcolon)\}$/},
];

// A row we leave open: the package's text, which names the standard meaning through one other
// command or character. Where the package wraps it in \html@mathml, the first branch is what
// our layout draws, and it is taken on its own.
function openText(text) {
    const wrapped = /^\\html@mathml\{((?:[^{}]|\{[^{}]*\})*)\}\{.*\}$/.exec(text);
    return wrapped ? wrapped[1] : text;
}

// ---------------------------------------------------------------------------------------------
// The package's definitions

const stripImports = (source) => source.replace(/^import [^;]*;\n/gm, "");

// The em formatter that the macro module uses to write the raise of \LaTeX's A.
function readMakeEm() {
    const units = evaluateModule(modulesDir, {
        ...findTypedSource(katexDir, "units"),
        edit: stripImports,
        prelude: "class ParseError {}\nclass Options {}\n",
    });
    check(typeof units.makeEm === "function", "the units module exports no makeEm");
    return units.makeEm;
}

// Evaluates the macro module with its definition function swapped for one that records every
// definition whose value is a replacement text; native macros are functions and are skipped.
function readTextDefinitions() {
    const metrics = evaluateModule(modulesDir, findTypedSource(katexDir, "fontMetricsData"));
    const texts = new Map();
    let natives = 0;
    evaluateModule(modulesDir, {
        ...findTypedSource(katexDir, "macros"),
        edit: stripImports,
        prelude: "const defineMacro = recordMacro;\nconst _macros = {};\nconst functions = {};\n" +
                 "const symbols = {math: {}, text: {}};\nclass ParseError {}\n",
        globals: {
            recordMacro: (name, body) => {
                if (typeof body !== "string") {
                    natives++;
                    return;
                }
                check(!texts.has(name), `${name} is defined twice`);
                texts.set(name, body);
            },
            makeEm: readMakeEm(),
            fontMetricsData: metrics.default,
        },
    });
    check(texts.size === 313 && natives === 20,
          `${texts.size} text and ${natives} native macros, 313 and 20 expected`);
    return texts;
}

// ---------------------------------------------------------------------------------------------

function buildRows() {
    check(NAMES.length === 262, `${NAMES.length} names, 262 expected`);
    addFamilies();
    for (const name of TEXTS.keys()) check(NAMES.includes(name), `${name} is not a row`);

    const katex = readTextDefinitions();
    const formOf = new Map();
    for (const {names, form} of KATEX_FORMS) for (const name of names) formOf.set(name, form);

    let ours = 0;
    let differing = 0;
    const rows = NAMES.map((name) => {
        if (TEXTS.has(name)) {
            ours++;
            if (katex.has(name) && katex.get(name) !== TEXTS.get(name)) differing++;
            return {name, text: TEXTS.get(name)};
        }
        check(katex.has(name), `the package defines no text for ${name}`);
        const text = katex.get(name);
        if (formOf.has(name)) {
            check(formOf.get(name).test(text), `${name}: ${text} does not follow its family`);
            return {name, text};
        }
        return {name, text: openText(text)};
    });
    console.log(`${ours} rows of our own texts (${differing} differ from the package's), ` +
                `${rows.length - ours} taken from the package`);
    return rows;
}

function writeRows(rows) {
    const lines = rows.map((row) => `    {${cppString(row.name)}, ${cppString(row.text)}},`);
    const text =
        `// Generated by ${GENERATOR} from the texts of extract_macros.js and the macro\n` +
        `// definitions of ${SOURCE_NOTE}.\n` +
        "// Do not edit by hand: change the script and run it again.\n\n" +
        "#include \"morva-parser/src/macro_expander/builtins.hpp\"\n\n" +
        "namespace morva_parser::macro_expander {\n\n" +
        "// clang-format off\n" +
        "constinit const std::array<BuiltinTextMacro, TEXT_MACRO_COUNT> TEXT_MACRO_ROWS{{\n" +
        lines.join("\n") + "\n}};\n" +
        "// clang-format on\n\n" +
        "}  // namespace morva_parser::macro_expander\n";
    writeGenerated(repoDir, "morva-parser/src/macro_expander/builtin_text_macros_data.cpp", text);
    console.log(`wrote ${rows.length} text macro rows`);
}

writeRows(buildRows());
