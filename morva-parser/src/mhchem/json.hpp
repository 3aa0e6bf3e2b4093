#pragma once

// A small JSON reader for the two embedded chemistry documents: objects keep their members in
// document order, numbers are doubles. It reads standard JSON and nothing more; the documents
// are part of the program, so its errors only ever report a broken build.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace morva_parser::mhchem::json {

struct Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

struct Value {
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> data;

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
    const bool* as_bool() const { return std::get_if<bool>(&data); }
    const double* as_number() const { return std::get_if<double>(&data); }
    const std::string* as_string() const { return std::get_if<std::string>(&data); }
    const Array* as_array() const { return std::get_if<Array>(&data); }
    const Object* as_object() const { return std::get_if<Object>(&data); }

    // The member `key` of an object; null when this is no object or has no such member.
    const Value* find(std::string_view key) const;

    friend bool operator==(const Value&, const Value&) = default;
};

// Reads one JSON document; white space may surround it. The error text names the byte offset.
std::expected<Value, std::string> read(std::string_view text);

}  // namespace morva_parser::mhchem::json
