#include "morva-parser/src/mhchem/runtime_ctx.hpp"

#include <utility>

namespace morva_parser::mhchem {

using expansion_budget::Cost;

Result<std::string> joined(const ExpansionBudget& budget,
                           std::initializer_list<std::string_view> pieces) {
    std::uint64_t total = 0;
    for (const std::string_view piece : pieces) total += piece.size();
    MHCHEM_TRY_STATUS(budget.charge(Cost{0, total, 0}, "formatted text"));
    std::string out;
    out.reserve(total);
    for (const std::string_view piece : pieces) out += piece;
    return out;
}

Status RuntimeCtx::nodes() const {
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, 0, 1}, "mhchem structure"));
    return {};
}

Result<Node> RuntimeCtx::object() const {
    MHCHEM_TRY_STATUS(nodes());
    return Node{std::vector<Member>{}};
}

Result<Node> RuntimeCtx::typed(std::string_view kind) const {
    MHCHEM_TRY(node, object());
    MHCHEM_TRY_STATUS(member_copy(node, "type_", kind));
    return std::move(node);
}

namespace {

Status store_member(Node& object, std::string_view key, std::variant<std::string, NodeList> value) {
    auto* members = std::get_if<std::vector<Member>>(&object.value);
    if (!members) return error::fail("mhchem bug N: member of a string node");
    for (Member& m : *members) {
        if (m.key == key) {
            m.value = std::move(value);
            return {};
        }
    }
    members->push_back(Member{key, std::move(value)});
    return {};
}

}  // namespace

Status RuntimeCtx::member_list(Node& object, std::string_view key, NodeList list) const {
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, key.size(), 1}, "mhchem object member"));
    MHCHEM_TRY_STATUS(nodes());
    return store_member(object, key, std::move(list));
}

Status RuntimeCtx::member_owned(Node& object, std::string_view key, std::string text) const {
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, key.size(), 1}, "mhchem object member"));
    MHCHEM_TRY_STATUS(nodes());
    return store_member(object, key, std::move(text));
}

Status RuntimeCtx::member_copy(Node& object, std::string_view key, std::string_view text) const {
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, key.size(), 1}, "mhchem object member"));
    MHCHEM_TRY(copy, value_copy(text));
    return store_member(object, key, std::move(std::get<std::string>(copy.value)));
}

Result<Node> RuntimeCtx::value_owned(std::string text) const {
    MHCHEM_TRY_STATUS(nodes());
    return Node{std::move(text)};
}

Result<Node> RuntimeCtx::value_copy(std::string_view text) const {
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, text.size(), 1}, "mhchem string value"));
    return Node{std::string(text)};
}

Result<std::string> RuntimeCtx::text(std::string_view s) const {
    MHCHEM_TRY(copy, charges.text(s));
    return std::move(copy);
}

Status RuntimeCtx::append(std::string& out, std::string_view s) const {
    MHCHEM_TRY_STATUS(charges.append(out, s));
    return {};
}

Result<std::string> RuntimeCtx::join(std::initializer_list<std::string_view> pieces) const {
    MHCHEM_TRY(text, charges.joined(pieces));
    return std::move(text);
}

}  // namespace morva_parser::mhchem
