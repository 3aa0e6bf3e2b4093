// The Markdown document as the preview sees it: a list of blocks, cut from the source in one
// pass over its lines. The text inside a line is parsed by the inline layer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "src/markdown_inline.hpp"
#include "src/markdown_list_marker.hpp"

namespace quillora_desk::markdown {

struct Block {
    struct Heading {
        std::uint8_t level = 1;  // 1..6
        Spans spans;
        friend bool operator==(const Heading&, const Heading&) = default;
    };
    // One span list per source line.
    struct Paragraph {
        std::vector<Spans> lines;
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };
    struct List {
        bool ordered = false;
        std::uint64_t start = 1;  // the first marker's number; 1 for unordered lists
        std::vector<Spans> items;
        friend bool operator==(const List&, const List&) = default;
    };
    // The ">" markers removed.
    struct Quote {
        std::vector<Spans> lines;
        friend bool operator==(const Quote&, const Quote&) = default;
    };
    // Raw lines between the fences.
    struct Code {
        std::optional<std::string> lang;
        std::vector<std::string> lines;
        friend bool operator==(const Code&, const Code&) = default;
    };
    // One display formula: the lines between the "$$" fences joined with "\n".
    struct Math {
        std::string source;
        friend bool operator==(const Math&, const Math&) = default;
    };
    struct Rule {
        friend bool operator==(const Rule&, const Rule&) = default;
    };
    // Rows keep the cells they have; nothing evens them out with the header.
    struct Table {
        std::vector<Spans> header;
        std::vector<std::vector<Spans>> rows;
        friend bool operator==(const Table&, const Table&) = default;
    };

    std::variant<Heading, Paragraph, List, Quote, Code, Math, Rule, Table> value;

    Block() = default;
    template <class Kind>
    requires(!std::is_same_v<std::remove_cvref_t<Kind>, Block>) Block(Kind&& kind)
        : value(std::forward<Kind>(kind)) {}  // NOLINT: implicit by design

    template <class Kind>
    bool is() const {
        return std::holds_alternative<Kind>(value);
    }
    template <class Kind>
    const Kind* as() const {
        return std::get_if<Kind>(&value);
    }
    // 0 heading .. 7 table.
    std::size_t kind() const { return value.index(); }

    friend bool operator==(const Block&, const Block&) = default;
};

using Blocks = std::vector<Block>;
// A parsed list handed around without copying: blocks never change once parsed.
using SharedBlocks = std::shared_ptr<const Blocks>;

// Every text gives a list, possibly empty: unclosed fences run to the end of the text.
Blocks parse_blocks(std::string_view source);

}  // namespace quillora_desk::markdown
