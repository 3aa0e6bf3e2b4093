/*
 * Holds the formula table that the benchmarks typeset, entry by entry, with each formula's family,
 * name, TeX source and display flag. corpora.hpp wraps the array as the "families" corpus, and
 * label_of gives its entries bare "family/name" labels, because it tells this corpus apart by
 * comparing the span's data pointer with kEngineCorpus. count_instructions walks the entries in
 * array order and parses each one. It then lays each out in display or text style according to its
 * flag. A formula that fails to parse stays in the runs: the counter prints "fails" for it, and
 * its all-stages loop then stops after the parse.
 */
#pragma once

// The formulas the engine benchmarks typeset: for each family of commands and environments a
// few of the size users write, inline and display. Shared by the Google Benchmark program and
// by the instruction counter that callgrind runs.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace quillora_bench {

// One corpus entry, built as a plain aggregate of string-literal pointers and a flag, so that
// whole tables of them can be constexpr arrays. Brace initialisers fill the fields in declaration
// order, so reordering the fields would silently change what every entry in every corpus means.
struct Formula {
    // The first part of the label, as in "fractions/inline_fraction". The counter's name filter
    // matches any substring of the label, so passing "arrays" as the filter selects every formula
    // of that family, along with anything else whose label contains it.
    const char* family;
    // The second part of the label. In this table, every name that begins with inline_ has display
    // false, and every name that begins with display_ has display true. A new entry should keep
    // that pairing, so the label still says which style was measured.
    const char* name;
    // The formula's TeX source, without math delimiters, passed as it stands to
    // morva_parser::parser::parse. Backslashes are doubled by C++ escaping, so the literal
    // "\\frac12" reaches the parser as \frac12, and "\\\\" reaches it as the row break \\.
    const char* tex;
    // Chooses the layout style in count_instructions: true sets MathStyle::Display and false sets
    // MathStyle::Text. The same TeX can therefore cost different amounts under each flag, for
    // example where operator limits are placed.
    bool display;
};

// The array's address identifies this corpus in label_of, which is why its labels carry no corpus
// prefix, while the everyday and long corpora get prefixes such as "everyday/". The span in
// kFamilyCorpus takes its length from the array, so an entry added here is counted without any
// other change. Entries are run and printed in the order written, grouped under the family
// comments.
inline constexpr Formula kEngineCorpus[] = {
    // Symbols.
    {"symbols", "inline_letter", "x", false},
    {"symbols", "inline_greek_relations", "\\alpha + \\beta \\leq \\gamma \\cdot \\infty", false},
    {"symbols", "inline_sets", "x \\in A \\cup B, \\; y \\notin \\emptyset", false},
    {"symbols", "display_letters",
     "\\Gamma \\Delta \\Theta \\Lambda \\Xi \\Pi \\Sigma \\Phi \\Psi \\Omega \\neq \\approx "
     "\\equiv \\sim",
     true},
    // Scripts.
    {"scripts", "inline_pythagoras", "a^2 + b^2 = c^2", false},
    {"scripts", "inline_euler", "e^{i\\pi} + 1 = 0", false},
    {"scripts", "inline_indices_primes", "x_{i,j}^{2} + y_k' + z''", false},
    {"scripts", "display_nested", "x_{i_1}^{2^k} + a_{n_k}^{m_j}", true},
    // Fractions.
    {"fractions", "inline_fraction", "\\frac{a+b}{c-d}", false},
    {"fractions", "inline_tfrac_binom", "\\tfrac12 + \\binom{n}{k}", false},
    {"fractions", "display_continued", "\\frac{1}{1 + \\frac{1}{1 + \\frac{1}{x_1^2 + x_2^2}}}",
     true},
    {"fractions", "display_wave",
     "\\dfrac{\\partial^2 u}{\\partial x^2} = \\frac{1}{c^2}\\frac{\\partial^2 u}{\\partial t^2}",
     true},
    // Roots.
    {"roots", "inline_quadratic", "x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}", false},
    {"roots", "inline_indices", "\\sqrt{2}, \\sqrt[3]{x+1}", false},
    {"roots", "display_nested", "\\sqrt{1 + \\sqrt{1 + \\sqrt{1 + x}}}", true},
    // Operators.
    {"operators", "inline_sum", "\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}", false},
    {"operators", "inline_named",
     "\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1 = \\max_k \\log \\det A_k", false},
    {"operators", "inline_operatorname", "\\operatorname{tr}(AB) = \\oint_C f\\,dz", false},
    {"operators", "display_integral",
     "\\int_0^1 f(x)\\,dx = \\lim_{n\\to\\infty} \\sum_{k=1}^n f(k/n)/n", true},
    {"operators", "display_euler_product",
     "\\prod_{p \\text{ prime}} \\frac{1}{1-p^{-s}} = \\sum_{n=1}^\\infty \\frac{1}{n^s}", true},
    // Delimiters.
    {"delimiters", "inline_left_right_sum_bold", "\\left( \\sum_{i=1}^n \\mathbf{x}_i \\right)^2",
     false},
    {"delimiters", "inline_big", "\\bigl( x \\bigr) + \\Big[ y \\Big] + \\langle u, v \\rangle",
     false},
    {"delimiters", "display_middle",
     "\\left\\{ x \\in \\mathbb{Z} \\middle| \\frac{x^2}{\\bigl(1+x\\bigr)} > "
     "\\operatorname*{argmax}_{k} \\boldsymbol{\\alpha}_k \\right\\}",
     true},
    {"delimiters", "display_tall",
     "\\left[ \\int_0^1 \\left( \\frac{\\displaystyle \\sum_{n} a_n}{\\prod_m b_m} \\right) dx "
     "\\right]",
     true},
    {"delimiters", "display_bars_floor",
     "\\left| \\frac{a}{b} \\right| + \\left\\lfloor \\frac{n}{2} \\right\\rfloor", true},
    // Fonts and text.
    {"fonts_text", "inline_text_fonts",
     "f(x) = 0 \\text{ for all } x \\in \\mathbb{R} \\setminus \\mathcal{N}", false},
    {"fonts_text", "inline_math_fonts",
     "\\mathrm{d}x + \\mathit{abc} + \\mathsf{T} + \\mathtt{code} + \\mathfrak{g}", false},
    {"fonts_text", "display_text",
     "\\text{if } x > 0 \\text{ then } \\textbf{yes} \\textit{ else } \\textrm{no}", true},
    // Accents.
    {"accents", "inline_accents", "\\hat{x} + \\vec{v} = \\bar{y}", false},
    {"accents", "inline_stretchy_accent", "\\overrightarrow{AB}", false},
    {"accents", "inline_wide_hat", "\\widehat{xyz}", false},
    {"accents", "display_brace", "\\overbrace{a + b + c}^{n} = \\underbrace{x + y}_{m}", true},
    {"accents", "display_lines",
     "\\tilde{a} \\dot{x} \\ddot{y} \\overline{AB} \\underline{cd} \\widetilde{xyz}", true},
    // Arrows.
    {"arrows", "inline_labelled", "A \\xrightarrow[k]{h\\nu} B", false},
    {"arrows", "inline_plain",
     "A \\to B \\Rightarrow C \\leftrightarrow D \\mapsto E \\hookrightarrow F", false},
    {"arrows", "display_extensible",
     "X \\xleftarrow{f} Y \\xrightarrow[\\text{under}]{\\text{over}} Z \\xLeftrightarrow{g} W",
     true},
    // Spacing.
    {"spacing", "inline_kerns", "a\\,b\\;c\\kern1em d\\hspace{2em}e\\mkern18mu f\\enspace g",
     false},
    {"spacing", "inline_phantoms", "\\phantom{x} y \\hphantom{ab} z", false},
    {"spacing", "display_quads", "a \\quad b \\qquad c \\! d \\: e \\mkern3mu f \\hskip1em g",
     true},
    // Colour.
    {"colour", "inline_colour_boxes",
     "\\color{red} a + \\colorbox{yellow}{b} + \\fbox{c} = \\textcolor[rgb]{0,0,1}{d}", false},
    {"colour", "inline_group", "{\\color{blue} x^2} + \\textcolor{#ff0000}{y}", false},
    {"colour", "display_fraction", "\\color{green} \\frac{a}{b} + \\textcolor{purple}{\\sqrt{c}}",
     true},
    // Boxes.
    {"boxes", "display_cancel",
     "\\cancel{x} + \\bcancel{xy} + \\xcancel{abc} = \\sout{xyz} \\phase{-60^\\circ} "
     "\\slashed{\\partial}",
     true},
    {"boxes", "inline_links", "\\href{https://example.org}{jumpy} + \\url{https://example.org/a~b}",
     false},
    {"boxes", "inline_positioning",
     "\\raisebox{0.5em}{x}\\rule[-1pt]{1em}{2pt}\\smash[t]{\\vphantom{y}}\\mathllap{/}= "
     "\\pmb{x}\\vcenter{y}",
     false},
    {"boxes", "inline_html_style",
     "\\htmlStyle{color: red; font-weight: bold; text-decoration: underline}{abc}", false},
    {"boxes", "inline_boxed", "\\boxed{E = mc^2} + \\fcolorbox{red}{white}{x}", false},
    // Arrays.
    {"arrays", "inline_smallmatrix", "\\begin{smallmatrix} a & b \\\\ c & d \\end{smallmatrix}",
     false},
    {"arrays", "display_cases", "f(x) = \\begin{cases} x^2 & x \\ge 0 \\\\ -x & x < 0 \\end{cases}",
     true},
    {"arrays", "display_array_rules", "\\begin{array}{c|c} 1 & 2 \\\\ \\hline 3 & 4 \\end{array}",
     true},
    {"arrays", "display_pmatrix_10x10",
     "\\begin{pmatrix}a & b & c & d & e & f & g & h & i & j \\\\ k & l & m & n & o & p & q "
     "& r & s & t \\\\ u & v & w & x & y & z & a & b & c & d \\\\ e & f & g & h & i & j & "
     "k & l & m & n \\\\ o & p & q & r & s & t & u & v & w & x \\\\ y & z & a & b & c & d "
     "& e & f & g & h \\\\ i & j & k & l & m & n & o & p & q & r \\\\ s & t & u & v & w & "
     "x & y & z & a & b \\\\ c & d & e & f & g & h & i & j & k & l \\\\ m & n & o & p & q "
     "& r & s & t & u & v\\end{pmatrix}",
     true},
    {"arrays", "display_pmatrix_aij_10x10",
     "\\begin{pmatrix}"
     "a_{11} & a_{12} & a_{13} & a_{14} & a_{15} & a_{16} & a_{17} & a_{18} & a_{19} & a_{1j} \\\\ "
     "a_{21} & a_{22} & a_{23} & a_{24} & a_{25} & a_{26} & a_{27} & a_{28} & a_{29} & a_{2j} \\\\ "
     "a_{31} & a_{32} & a_{33} & a_{34} & a_{35} & a_{36} & a_{37} & a_{38} & a_{39} & a_{3j} \\\\ "
     "a_{41} & a_{42} & a_{43} & a_{44} & a_{45} & a_{46} & a_{47} & a_{48} & a_{49} & a_{4j} \\\\ "
     "a_{51} & a_{52} & a_{53} & a_{54} & a_{55} & a_{56} & a_{57} & a_{58} & a_{59} & a_{5j} \\\\ "
     "a_{61} & a_{62} & a_{63} & a_{64} & a_{65} & a_{66} & a_{67} & a_{68} & a_{69} & a_{6j} \\\\ "
     "a_{71} & a_{72} & a_{73} & a_{74} & a_{75} & a_{76} & a_{77} & a_{78} & a_{79} & a_{7j} \\\\ "
     "a_{81} & a_{82} & a_{83} & a_{84} & a_{85} & a_{86} & a_{87} & a_{88} & a_{89} & a_{8j} \\\\ "
     "a_{91} & a_{92} & a_{93} & a_{94} & a_{95} & a_{96} & a_{97} & a_{98} & a_{99} & a_{9j} \\\\ "
     "a_{i1} & a_{i2} & a_{i3} & a_{i4} & a_{i5} & a_{i6} & a_{i7} & a_{i8} & a_{i9} & a_{ij}"
     "\\end{pmatrix}",
     true},
    {"arrays", "display_aligned_20_rows",
     "\\begin{aligned}x_{1} &= a + b \\\\ x_{2} &= a + b \\\\ x_{3} &= a + b \\\\ x_{4} &= "
     "a + b \\\\ x_{5} &= a + b \\\\ x_{6} &= a + b \\\\ x_{7} &= a + b \\\\ x_{8} &= a + "
     "b \\\\ x_{9} &= a + b \\\\ x_{10} &= a + b \\\\ x_{11} &= a + b \\\\ x_{12} &= a + b "
     "\\\\ x_{13} &= a + b \\\\ x_{14} &= a + b \\\\ x_{15} &= a + b \\\\ x_{16} &= a + b "
     "\\\\ x_{17} &= a + b \\\\ x_{18} &= a + b \\\\ x_{19} &= a + b \\\\ x_{20} &= a + "
     "b\\end{aligned}",
     true},
    // Commutative diagrams.
    {"diagrams", "inline_arrow", "\\begin{CD} X @>>> Y \\end{CD}", false},
    {"diagrams", "display_square",
     "\\begin{CD} A @>f>> B \\\\ @VgVV @VVhV \\\\ C @>>k> D \\end{CD}", true},
    // Proof trees.
    {"proof_trees", "inline_unary", "\\begin{prooftree}\\AxiomC{P}\\UnaryInfC{Q}\\end{prooftree}",
     false},
    {"proof_trees", "display_binary",
     "\\begin{prooftree} \\AxiomC{A} \\AxiomC{B} \\BinaryInfC{A \\land B} "
     "\\UnaryInfC{B \\land A} \\end{prooftree}",
     true},
    {"proof_trees", "display_fifteen_inferences",
     "\\begin{prooftree}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\end{prooftree}",
     true},
    // Chemistry.
    {"chemistry", "inline_ion", "\\ce{SO4^2-}", false},
    {"chemistry", "inline_reaction", "\\ce{CO2 + H2O -> H2CO3}", false},
    {"chemistry", "inline_equilibrium", "\\ce{2H2 + O2 <=> 2H2O}", false},
    {"chemistry", "inline_units", "\\pu{1.5e3 m/s}", false},
    {"chemistry", "display_ten_species",
     "\\ce{2Na(s) + 2H2O(l) + CO2(g) + CaCl2(aq) + Fe^{3+} ->[H2O] 2NaOH(aq) + H2(g) + "
     "CaCO3(s) + FeCl3 + SO4^2-}",
     true},
};

// Derived from the array itself, so it tracks every entry added or removed and cannot go out of
// step with the table that the corpus span covers.
inline constexpr std::size_t kEngineCorpusSize = std::size(kEngineCorpus);

}  // namespace quillora_bench
