// The matrices: matrix, pmatrix, bmatrix, Bmatrix, vmatrix, Vmatrix and their starred forms,
// which take an optional column alignment "[l]", "[c]" or "[r]".

#include <algorithm>
#include <string>

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/array_frame.hpp"
#include "morva-parser/src/environments/columns.hpp"
#include "morva-parser/src/environments/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::environments::matrix {

using namespace parse_node;

namespace {

struct Delimiters {
    std::string_view left;
    std::string_view right;
};

// The frame of a matrix by its name without stars; none for the plain matrix.
std::optional<Delimiters> delimiters_of(std::string_view base) {
    if (base == "pmatrix") return Delimiters{"(", ")"};
    if (base == "bmatrix") return Delimiters{"[", "]"};
    if (base == "Bmatrix") return Delimiters{"\\{", "\\}"};
    if (base == "vmatrix") return Delimiters{"|", "|"};
    if (base == "Vmatrix") return Delimiters{"\\Vert", "\\Vert"};
    return std::nullopt;
}

std::string without_stars(std::string_view name) {
    std::string base(name);
    std::erase(base, '*');
    return base;
}

// The "[l]", "[c]" or "[r]" that may follow a starred matrix's \begin, read from the raw
// tokens; "c" when there is none.
error::Result<std::string> read_star_alignment(macro_expander::MacroExpander& expander) {
    expander.consume_spaces();
    if (expander.future().text != "[") return std::string("c");
    expander.pop_token();
    expander.consume_spaces();
    const auto& letter = expander.future();
    if (letter.text != "l" && letter.text != "c" && letter.text != "r") {
        return error::fail_at("Expected l or c or r", letter.loc);
    }
    std::string align(expander.pop_token().text);
    expander.consume_spaces();
    const auto& close = expander.future();
    if (close.text != "]") return error::fail_at("Expected ]", close.loc);
    expander.pop_token();
    return align;
}

std::size_t widest_row(const Array& array) {
    std::size_t widest = 0;
    for (const NodeList& row : array.body) widest = std::max(widest, row.size());
    return widest;
}

Result<ParseNode> handle_matrix(EnvContext& context, NodeList,
                                std::vector<std::optional<ParseNode>>) {
    std::string align = "c";
    if (context.env_name.ends_with('*')) {
        MORVA_TRY(starred, read_star_alignment(context.parser.expander));
        align = std::move(starred);
    }
    ArrayConfig config;
    config.hskip_before_and_after = false;
    MORVA_TRY(node, parse_array(context.parser, std::move(config), StyleStr::Text));
    Array& array = *node.as<Array>();
    array.cols = std::vector<AlignSpec>(widest_row(array), align_entry(align));

    const std::optional<Delimiters> frame = delimiters_of(without_stars(context.env_name));
    if (!frame) return std::move(node);
    return frame_in_delimiters(context.mode, std::move(node), std::string(frame->left),
                               std::string(frame->right));
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"matrix", "pmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix",
                           "matrix*", "pmatrix*", "bmatrix*", "Bmatrix*", "vmatrix*", "Vmatrix*"},
                 .handler = handle_matrix});
}

}  // namespace morva_parser::environments::matrix
