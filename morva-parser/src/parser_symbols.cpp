// Leaf nodes: verbatim text, symbols of the symbol table, accented Unicode letters and other
// non-ASCII characters.

#include <utf8proc.h>

#include <algorithm>
#include <vector>

#include "morva-font/src/symbols.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-parser/src/text_util.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::parser {

using namespace parse_node;
using morva_font::symbols::Group;
using morva_lexer::token::text_is;
namespace utf8 = morva_types::utf8;

namespace {

struct AccentLabels {
    char32_t mark;
    std::string_view math;
    std::string_view text;
};

// The combining marks that become accents, with the accent command for each mode.
constexpr AccentLabels kAccents[] = {
    {0x0300, "\\grave", "\\`"}, {0x0301, "\\acute", "\\'"}, {0x0302, "\\hat", "\\^"},
    {0x0303, "\\tilde", "\\~"}, {0x0304, "\\bar", "\\="},   {0x0306, "\\breve", "\\u"},
    {0x0307, "\\dot", "\\."},   {0x0308, "\\ddot", "\\\""}, {0x030A, "\\mathring", "\\r"},
    {0x030B, "\\H", "\\H"},     {0x030C, "\\check", "\\v"}, {0x0327, "\\c", "\\c"},
};

// Linear search over the twelve rows of kAccents. It returns a pointer into the static table, or
// null when the mark is not listed; try_parse_unicode_accent uses it both to find where the
// trailing marks begin and to pick each mark's label.
const AccentLabels* accent_for(char32_t mark) {
    for (const AccentLabels& a : kAccents) {
        if (a.mark == mark) return &a;
    }
    return nullptr;
}

// Whether a decomposed base may take an accent: any ASCII letter, or one of a fixed set of code
// points. The set includes 0x0131 and 0x0237, which try_parse_unicode_accent puts in place of i
// and j.
bool may_carry_accent(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    switch (c) {
        case 0x00C6:
        case 0x00D0:
        case 0x00D8:
        case 0x00DE:
        case 0x00DF:
        case 0x00E6:
        case 0x00F0:
        case 0x00F8:
        case 0x00FE:
        case 0x0131:
        case 0x0237:
            return true;
        default:
            return false;
    }
}

// Also true for an empty view; it lets accent parsing return early without decomposing.
bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Canonical decomposition with canonical ordering of combining marks; none for text that is not
// valid UTF-8.
std::optional<std::vector<char32_t>> decompose(std::string_view text) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto length = static_cast<utf8proc_ssize_t>(text.size());
    constexpr auto options = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STABLE);
    // A first guess at the capacity. Example: "é" is 2 bytes, so the buffer holds 6 code points,
    // and it decomposes to 2 (e and U+0301), which fit at once.
    std::vector<utf8proc_int32_t> buffer(text.size() + 4);
    for (;;) {
        const utf8proc_ssize_t n = utf8proc_decompose(
            bytes, length, buffer.data(), static_cast<utf8proc_ssize_t>(buffer.size()), options);
        // A negative count is a utf8proc error code, for instance for bytes that are not valid
        // UTF-8.
        if (n < 0) return std::nullopt;
        // utf8proc_decompose reports the code points it needs even when the buffer is smaller.
        // Only a count that fits means the buffer holds the result.
        if (static_cast<std::size_t>(n) <= buffer.size()) {
            return std::vector<char32_t>(buffer.begin(), buffer.begin() + n);
        }
        // The buffer is resized to exactly the reported count, so the repeated call fits.
        buffer.resize(static_cast<std::size_t>(n));
    }
}

// The atom family of a group of the table; none for the groups that are no atom.
std::optional<AtomFamily> atom_family(Group group) {
    // Six groups map one-to-one onto atom families. Every other group falls to the default, and
    // build_symbol then picks a non-atom node kind for it.
    switch (group.value()) {
        case Group::Bin:
            return AtomFamily::Bin;
        case Group::Close:
            return AtomFamily::Close;
        case Group::Inner:
            return AtomFamily::Inner;
        case Group::Open:
            return AtomFamily::Open;
        case Group::Punct:
            return AtomFamily::Punct;
        case Group::Rel:
            return AtomFamily::Rel;
        default:
            return std::nullopt;
    }
}

// Builds the node of a table symbol through `place`, which constructs a node from its
// arguments where it belongs.
template <class Place>
void build_symbol(Place&& place, Group group, Mode mode, std::string_view text,
                  SourceLocation loc) {
    // Atom groups become an Atom carrying the family. The rest are chosen by group below, and any
    // group not listed there becomes a MathOrd.
    if (const std::optional<AtomFamily> family = atom_family(group)) {
        place(mode, std::in_place_type<Atom>, loc, *family, text);
        return;
    }
    // (The enumerators are named through Value: g++ 12 fails on the class's using-enum inside a
    // template.)
    switch (group.value()) {
        case Group::Value::AccentToken:
            return place(mode, std::in_place_type<AccentToken>, loc, text);
        case Group::Value::OpToken:
            return place(mode, std::in_place_type<OpToken>, loc, text);
        case Group::Value::Spacing:
            return place(mode, std::in_place_type<Spacing>, loc, text);
        case Group::Value::Textord:
            return place(mode, std::in_place_type<TextOrd>, loc, text);
        default:
            return place(mode, std::in_place_type<MathOrd>, loc, text);
    }
}

void emplace_symbol(NodeSlot& out, Group group, Mode mode, std::string_view text,
                    SourceLocation loc) {
    build_symbol([&out](auto&&... args) { out.emplace(std::forward<decltype(args)>(args)...); },
                 group, mode, text, loc);
}

// Matches \verb and \verb* but no longer control word such as \verbatim: a sixth byte, when
// present, must not be a letter or '@'. Example: "\verb|x|" passes, "\verbx" does not.
bool is_verbatim_token(std::string_view text) {
    if (text.size() < 5 || !text_is(text.substr(0, 5), "\\verb")) return false;
    if (text.size() == 5) return true;
    const char c = text[5];
    return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@');
}

}  // namespace

// Reads at most one leaf, trying these cases in order: verbatim, single ASCII byte, table symbol,
// decomposable accented letter, other non-ASCII character. When none applies it returns success
// with out left empty and the lookahead not consumed.
Status Parser::parse_symbol_inner(NodeSlot& out) {
    MORVA_TRY(lookahead, peek());
    const std::string_view text = lookahead->text;

    if (is_verbatim_token(text)) {
        // The token is taken as a copy, so the views below into token.text stay valid until the
        // node is built.
        const Token token = take_lookahead();
        // Drops the five bytes of "\verb". Example: "\verb*|a b|" gives rest "*|a b|", then star
        // is set, rest becomes "|a b|", the delimiter is 1 byte and the body is "a b".
        std::string_view rest = std::string_view(token.text).substr(5);
        const bool star = rest.starts_with('*');
        if (star) rest.remove_prefix(1);
        // A closed token starts and ends with its delimiter; one that ran to the end of the
        // formula without meeting it again is refused.
        const std::size_t delimiter = rest.empty() ? 0 : utf8::decode(rest, 0).len;
        // Covers a token with nothing after \verb or \verb*, and one holding only the opening
        // delimiter, such as "\verb|".
        if (delimiter == 0 || rest.size() == delimiter) {
            return error::fail_at("\\verb assertion failed", token.loc);
        }
        // The closing delimiter must be the last delimiter-length bytes and equal the opening
        // ones. Needing at least twice its length keeps the two from overlapping.
        if (rest.size() < 2 * delimiter ||
            rest.substr(rest.size() - delimiter) != rest.substr(0, delimiter)) {
            return error::fail_at("\\verb ended by end of line instead of matching delimiter",
                                  token.loc);
        }
        std::string body(rest.substr(delimiter, rest.size() - 2 * delimiter));
        // Verbatim text is always a text-mode node, whatever the current mode.
        out.emplace(Mode::Text, Verb{text_util::valid_utf8(std::move(body)), star}, token.loc);
        return {};
    }
    // (One ASCII byte is no verbatim text, accent or non-ASCII letter.)
    if (is_ascii_byte(text)) {
        // read_ascii_symbol consumes the token only when it places a node.
        read_ascii_symbol(text, lookahead->loc, out);
        return {};
    }

    // The text views the formula or an arena, so it outlives the lookahead it came from.
    const SourceLocation loc = lookahead->loc;
    // The table is tried before decomposition, so a character with a symbol row is placed as that
    // symbol and never split into accents.
    if (const std::optional<Group> group = symbol_group_of_lookahead(text)) {
        emplace_symbol(out, *group, mode, text, loc);
        consume();
        return {};
    }
    // The only failure try_parse_unicode_accent returns is the recursion-limit error; an empty
    // optional means the text is no accented letter.
    MORVA_TRY(accented, try_parse_unicode_accent(text, loc));
    if (accented) {
        consume();
        out.emplace(std::move(*accented));
        return {};
    }
    // Any other character from U+0080 upward becomes a text-mode TextOrd. A longer text starting
    // below 0x80 falls through with nothing placed.
    if (!text.empty() && utf8::decode(text, 0).cp >= 0x80) {
        out.emplace(Mode::Text, TextOrd{text_util::valid_utf8(std::string(text))}, loc);
        consume();
    }
    return {};
}

// '^', '_' and '\\' are left unconsumed for the caller. Any other byte is looked up by mode and
// placed only when the table has a row for it.
void Parser::read_ascii_symbol(std::string_view text, SourceLocation loc, NodeSlot& out) {
    const char c = text[0];
    if (c == '^' || c == '_' || c == '\\') return;
    const morva_font::symbols::SymbolMaps& maps = *symbol_maps_;
    if (const auto row = maps.find_ascii(mode, static_cast<unsigned char>(c))) {
        emplace_symbol(out, maps.group_at(*row), mode, text, loc);
        consume();
    }
}

// Built once, on first use. Entries are indexed by mode and byte: 0 means no symbol, otherwise the
// group's value plus one, so a group whose value is 0 stays distinct from no entry.
const Parser::AsciiSymbolGroups& Parser::ascii_symbol_groups() {
    static const AsciiSymbolGroups groups = [] {
        AsciiSymbolGroups made{};
        const morva_font::symbols::SymbolMaps& maps = morva_font::symbols::symbol_maps();
        for (const Mode each : {Mode::Math, Mode::Text}) {
            for (unsigned char c = 0; c < 0x80; ++c) {
                // As parse_group_impl reads it: a group or a script sign is no symbol.
                if (c == '{' || c == '^' || c == '_' || c == '\\') continue;
                const auto row = maps.find_ascii(each, c);
                if (!row) continue;
                made[static_cast<std::size_t>(each)][c] = static_cast<std::uint8_t>(
                    static_cast<std::uint8_t>(maps.group_at(*row).value()) + 1);
            }
        }
        return made;
    }();
    return groups;
}

// A copy of ascii_symbol_groups with '}', '&' and every byte that names a one-byte command
// cleared. A nonzero entry here is therefore neither a group close, an alignment sign nor a
// command.
const Parser::AsciiSymbolGroups& Parser::run_symbol_groups() {
    static const AsciiSymbolGroups groups = [] {
        AsciiSymbolGroups made = ascii_symbol_groups();
        const functions::OneByteCommands& commands = functions::one_byte_commands();
        for (auto& by_byte : made) {
            for (unsigned char c = 0; c < 0x80; ++c) {
                if (c == '}' || c == '&' || commands[c]) by_byte[c] = 0;
            }
        }
        return made;
    }();
    return groups;
}

// "\begingroup", the text "EOF" and verbatim tokens never yield a group here, whatever the
// ordinary lookup would say.
std::optional<Group> Parser::plain_long_symbol_group(std::string_view text) {
    if (text_is(text, "\\begingroup") || text_is(text, "EOF") || is_verbatim_token(text)) {
        return std::nullopt;
    }
    return symbol_group_of_lookahead(text);
}

const functions::FunctionSpec* Parser::command_of_lookahead(std::string_view text) {
    // Only control sequences are worth the index: a one-byte text is answered by the table of
    // one-byte names, the other texts are refused by their first byte.
    if (text.size() == 1) return (*one_byte_commands_)[static_cast<unsigned char>(text[0])];
    // Multi-byte text without a backslash is looked up by name in FUNCTIONS.
    if (!text.starts_with('\\')) return functions::FUNCTIONS.find(text);
    const name_meanings::Meaning* meaning = lookahead_meaning_.of(text);
    return meaning ? meaning->function : nullptr;
}

// Single characters, and a lone backslash, are looked up by the current mode. Control sequences go
// through the meaning cache, where kNoSymbol marks a name that has no row in this mode.
std::optional<Group> Parser::symbol_group_of_lookahead(std::string_view text) {
    if (!text.starts_with('\\') || text.size() == 1) {
        // A character; one without a row of its own is found by its code point.
        const auto symbol = morva_font::symbols::get_symbol(text, mode);
        if (!symbol) return std::nullopt;
        return symbol->group;
    }
    const name_meanings::Meaning* meaning = lookahead_meaning_.of(text);
    if (!meaning || meaning->symbol_row(mode) == name_meanings::kNoSymbol) return std::nullopt;
    return symbol_maps_->group_at(meaning->symbol_row(mode));
}

void Parser::place_symbol(NodeSlot& out, Group group, std::string_view text,
                          SourceLocation loc) const {
    emplace_symbol(out, group, mode, text, loc);
}

// The same construction as the NodeSlot overload, but appended to the list.
void Parser::place_symbol(NodeList& list, Group group, std::string_view text,
                          SourceLocation loc) const {
    build_symbol(
        [&list](auto&&... args) { list.emplace_back(std::forward<decltype(args)>(args)...); },
        group, mode, text, loc);
}

// Turns a precomposed accented letter into nested Accent nodes over its base. Example: "é"
// decomposes to e and U+0301, giving base "e", which is wrapped in an Accent labelled "\acute" in
// math mode or "\'" in text mode.
Result<std::optional<ParseNode>> Parser::try_parse_unicode_accent(std::string_view text,
                                                                  SourceLocation loc) {
    // ASCII text decomposes to itself and holds no combining mark.
    if (is_ascii(text)) return std::optional<ParseNode>();
    const std::optional<std::vector<char32_t>> chars = decompose(text);
    if (!chars || chars->size() < 2) return std::optional<ParseNode>();

    std::size_t base_end = chars->size();
    while (base_end > 0 && accent_for((*chars)[base_end - 1])) --base_end;
    const std::size_t marks = chars->size() - base_end;
    if (marks == 0 || base_end == 0 || !may_carry_accent((*chars)[0])) {
        return std::optional<ParseNode>();
    }
    // Each mark adds one Accent level, so the whole nesting is checked against the depth limit
    // before anything is built.
    if (depth->depth() + marks > depth->limit()) {
        return error::fail_at(stack_safety::kRecursionLimitMessage, loc);
    }

    std::string base;
    for (std::size_t i = 0; i < base_end; ++i) utf8::append(base, (*chars)[i]);
    // An accented i or j is built on the dotless letter.
    if (base == "i") base = "\u0131";
    if (base == "j") base = "\u0237";

    std::optional<ParseNode> node;
    // A single base code point becomes a TextOrd when its table group is Textord and a MathOrd for
    // any other group. Without a table row, it becomes a MathOrd if ASCII and a text-mode TextOrd
    // otherwise.
    if (base_end == 1) {
        if (const auto symbol = morva_font::symbols::get_symbol(base, mode)) {
            node = symbol->group == Group::Textord ? ParseNode(mode, TextOrd{base}, loc)
                                                   : ParseNode(mode, MathOrd{base}, loc);
        } else if (utf8::decode(base, 0).cp < 0x80) {
            node = ParseNode(mode, MathOrd{base}, loc);
        } else {
            node = ParseNode(Mode::Text, TextOrd{base}, loc);
        }
    } else {
        MORVA_TRY(inner, try_parse_unicode_accent(base, loc));
        // When the recursive attempt finds no accent, the whole base becomes one text-mode
        // TextOrd.
        node = inner ? std::move(*inner) : ParseNode(Mode::Text, TextOrd{base}, loc);
    }

    // Marks wrap in decomposition order, so the first mark after the base is the innermost Accent.
    // accent is never null here, because every index from base_end on passed accent_for when the
    // marks were peeled.
    for (std::size_t i = base_end; i < chars->size(); ++i) {
        const AccentLabels* accent = accent_for((*chars)[i]);
        const std::string_view label = mode == Mode::Math ? accent->math : accent->text;
        node = ParseNode(mode, Accent{std::string(label), false, true, std::move(*node)}, loc);
    }
    return node;
}

}  // namespace morva_parser::parser
