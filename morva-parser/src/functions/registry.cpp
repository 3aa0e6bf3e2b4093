#include "morva-parser/src/functions/registry.hpp"

#include <fmt/core.h>

#include <array>
#include <utility>

#include "morva-parser/src/name_index.hpp"

namespace morva_parser::functions {

// Generated from the family files: calls every family's `register_functions`.
void register_function_families(FunctionMap& map);

namespace {

// No built-in name is registered twice, so the order in which the families register does not
// matter; a later record would replace an earlier one of the same name.
FunctionMap build_functions() {
    FunctionMap map;
    map.reserve(512);
    register_function_families(map);
    return map;
}

// Which bytes some command name starts with. Most tokens a formula holds are letters, digits
// and operators that start no name, and they are refused without hashing.
using FirstBytes = std::array<bool, 256>;

// The rows, and what a lookup reads: the first bytes, and an index whose hash stays inline.
struct Table {
    FunctionMap map;
    FirstBytes first{};
    name_index::NameIndex<FunctionSpec> index;

    // Out of line, so that what reads the table keeps the short path of table() inline.
    [[gnu::noinline]] Table() : map(build_functions()) {
        index.reserve(map.size());
        for (const auto& [name, spec] : map) {
            if (!name.empty()) first[static_cast<unsigned char>(name.front())] = true;
            index.add(name, &spec);
        }
    }
};

inline const Table& table() {
    static const Table built;
    return built;
}

const FunctionMap& functions() {
    return table().map;
}

// Apart from the test of the first byte, so that the many names it refuses pay no more.
[[gnu::noinline]] const FunctionSpec* find_indexed(const Table& rows, std::string_view name) {
    return rows.index.find(name);
}

}  // namespace

void define_function_full(FunctionMap& map, std::initializer_list<std::string_view> names,
                          const FunctionSpec& spec) {
    for (std::string_view name : names) map.insert_or_assign(name, spec);
}

void define(FunctionMap& map, const FunctionRow& row) {
    FunctionSpec spec;
    spec.kind = row.kind;
    spec.handler = row.handler.function;
    spec.family = row.handler.family;
    spec.handler_name = row.handler.name;
    spec.num_args = row.args;
    spec.num_optional_args = row.optional_args;
    if (row.types.size() != 0) spec.arg_types = std::vector<ArgType>(row.types);
    spec.allowed_in_argument = (row.flags & kArgument) != 0;
    spec.allowed_in_text = (row.flags & kText) != 0;
    spec.allowed_in_math = (row.flags & kMath) != 0;
    spec.infix = (row.flags & kInfix) != 0;
    spec.primitive = (row.flags & kPrimitive) != 0;
    define_function_full(map, row.names, spec);
}

Result<ParseNode> missing_handler(FunctionContext& context, NodeList&& /*args*/,
                                  std::vector<std::optional<ParseNode>>&& /*optional_args*/) {
    return std::unexpected(
        ParseError::msg(fmt::format("No function handler for {}", context.func_name)));
}

const FunctionSpec* FunctionTable::find(std::string_view name) const {
    const Table& rows = table();
    if (!name.empty() && !rows.first[static_cast<unsigned char>(name.front())]) return nullptr;
    return find_indexed(rows, name);
}

const OneByteCommands& one_byte_commands() {
    static const OneByteCommands rows = [] {
        OneByteCommands found{};
        for (std::size_t c = 0; c < found.size(); ++c) {
            const char name = static_cast<char>(c);
            found[c] = FUNCTIONS.find(std::string_view(&name, 1));
        }
        return found;
    }();
    return rows;
}

std::size_t FunctionTable::size() const {
    return functions().size();
}

FunctionMap::const_iterator FunctionTable::begin() const {
    return functions().begin();
}

FunctionMap::const_iterator FunctionTable::end() const {
    return functions().end();
}

}  // namespace morva_parser::functions
