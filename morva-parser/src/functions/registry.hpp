#pragma once

// The command registry: every TeX command the parser reads through a handler
// rather than as a symbol or a macro, with how its arguments are read, where it
// may stand and which handler builds its node.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/error.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::parser {
class Parser;
}

namespace morva_parser::functions {

using morva_lexer::token::Token;
using morva_parser::error::ParseError;
using morva_parser::error::Result;
using morva_parser::parse_node::NodeKind;
using morva_parser::parse_node::NodeList;
using morva_parser::parse_node::ParseNode;

// How the parser reads one argument of a command. The numeric codes are fixed.
enum class ArgType : std::uint8_t {
    Color = 0,      // a colour name or code, checked as a colour
    Size = 1,       // dimension: number and unit
    Url = 2,        // raw group text used as a link target
    Math = 3,       // group parsed in math mode
    Text = 4,       // group parsed in text mode
    Hbox = 5,       // group parsed in text mode for a box
    Raw = 6,        // raw group text
    Primitive = 7,  // single group or token; never optional
    Original = 8,   // group parsed in the mode the command stands in
};

// What a handler receives besides its arguments; built afresh for each call.
// Handlers must not keep references into parser state across a nested parse. The two texts
// view the command's token (the formula, static text or the parse's arena) and the text the
// enclosing expression stops at, which both outlive the call.
struct FunctionContext {
    std::string_view func_name;
    std::optional<Token> token;  // absent when the parser joins the halves of an infix group
    std::optional<std::string_view> break_on_token_text;
    parser::Parser& parser;
};

// The handler moves out of both argument vectors what it keeps; the vectors stay the caller's,
// so that the parser reuses their storage from one command to the next rather than handing a
// pair of vectors over, and freeing them, on every call. The optional vector has one slot per
// optional argument, empty where the argument was not given.
using FunctionHandler =
    Result<ParseNode> (*)(FunctionContext& context, NodeList&& args,
                          std::vector<std::optional<ParseNode>>&& optional_args);

// The types of a handler's signature, for the families' declarations.
using Args = NodeList;
using OptArgs = std::vector<std::optional<ParseNode>>;
using HandlerResult = Result<ParseNode>;

// The registry record of one command.
struct FunctionSpec {
    // The kind of node the handler builds; the parser reads it for \sqrt and the delimiter
    // sizes.
    NodeKind kind = NodeKind::Internal;
    FunctionHandler handler = nullptr;
    // The handler's family (the stem of its file, which is the family's namespace below
    // `morva_parser::functions`) and its own name, as in "genfrac" and "handle_genfrac": what
    // the records of one handler have in common, for tests that pick commands by handler.
    std::string_view family;
    std::string_view handler_name;
    std::size_t num_args = 0;
    std::size_t num_optional_args = 0;
    // One entry per argument, optional ones first, in reading order; absent
    // when no argument has a declared type.
    std::optional<std::vector<ArgType>> arg_types;
    bool allowed_in_argument = false;
    bool allowed_in_text = false;
    bool allowed_in_math = false;
    bool infix = false;
    bool primitive = false;
};

// Keys view names with static storage duration, so lookups by `std::string_view`
// allocate nothing.
using FunctionMap = std::unordered_map<std::string_view, FunctionSpec>;

// Stores a copy of `spec` under each name, replacing any record already there:
// the later registration wins. The names must outlive the map.
void define_function_full(FunctionMap& map, std::initializer_list<std::string_view> names,
                          const FunctionSpec& spec);

// Stands in for a handler that does not exist yet: fails with
// "No function handler for {}" naming the command.
Result<ParseNode> missing_handler(FunctionContext& context, NodeList&& args,
                                  std::vector<std::optional<ParseNode>>&& optional_args);

// Read access to the process-wide registry. The table is built on first use
// under the language's once-guard for function-local statics and is immutable
// afterwards, so concurrent readers need no lock.
class FunctionTable {
  public:
    const FunctionSpec* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const;
    FunctionMap::const_iterator begin() const;
    FunctionMap::const_iterator end() const;
};

inline constexpr FunctionTable FUNCTIONS{};

// The row of the command each one-byte name names, by that byte (null for none): what
// FUNCTIONS.find answers for it, made once, for a reader that asks about many one-byte tokens.
using OneByteCommands = std::array<const FunctionSpec*, 256>;
const OneByteCommands& one_byte_commands();

// ---- Writing a family's rows ----
//
// A command family is the file functions/<family>.cpp, with a header of the same name only when
// other files call into it, in namespace `morva_parser::functions::<family>`. It defines, at
// the start of a line,
//
//     void register_functions(FunctionMap& map) {
//         define(map, {.kind = NodeKind::Sqrt,
//                      .names = {"\\sqrt"},
//                      .args = 1,
//                      .optional_args = 1,
//                      .flags = kMath,
//                      .handler = MORVA_HANDLER(handle_sqrt)});
//     }
//
// and the build adds the family to the initialiser of FUNCTIONS; nothing else is edited.

// A row's handler with the names the records keep of it, written once in the row.
struct NamedHandler {
    FunctionHandler function = &missing_handler;
    std::string_view family;
    std::string_view name;
};

// The family is the stem of the file that registers the row: the build calls each family's
// `register_functions` in the namespace named after its file, so the two never differ.
constexpr NamedHandler named_handler(FunctionHandler function, std::string_view file,
                                     std::string_view name) {
    file.remove_prefix(file.find_last_of('/') + 1);
    return {function, file.substr(0, file.find('.')), name};
}

// The handler `function` of the family whose file holds the row.
#define MORVA_HANDLER(function) \
    ::morva_parser::functions::named_handler(&function, __FILE__, #function)

// The flags of a row, combined with `|`.
enum FunctionFlag : unsigned {
    kArgument = 1u << 0,
    kText = 1u << 1,
    kMath = 1u << 2,
    kInfix = 1u << 3,
    kPrimitive = 1u << 4,
};

// One row of the command table: the record under each of `names`.
struct FunctionRow {
    NodeKind kind;
    std::initializer_list<std::string_view> names;
    std::size_t args = 0;
    std::size_t optional_args = 0;
    // One per argument, optional ones first; none when no argument has a declared type.
    std::initializer_list<ArgType> types = {};
    unsigned flags = 0;
    NamedHandler handler;
};

void define(FunctionMap& map, const FunctionRow& row);

}  // namespace morva_parser::functions
