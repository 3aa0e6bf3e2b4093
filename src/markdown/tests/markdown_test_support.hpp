// Compact text forms of spans and blocks, so that parser cases read as one table row each:
// T[a ]B[b]L[text](url) for spans, "heading 1 T[x]" or "list 1. {T[a]} {T[b]}" for blocks.
#pragma once

#include <string>

#include "src/markdown/blocks.hpp"

namespace quillora_desk::markdown::testing {

inline std::string describe(const Spans& spans) {
    // In kind order; G for an image, D for a display formula within a line.
    static constexpr const char* LETTERS = "TBICLMSGD";
    std::string out;
    for (const Span& span : spans) {
        out += LETTERS[static_cast<int>(span.kind)];
        out += '[' + span.text + ']';
        if (span.kind == Span::Link || span.kind == Span::Image) out += '(' + span.url + ')';
    }
    return out;
}

inline std::string describe_lines(const std::vector<Spans>& lines) {
    std::string out;
    for (const Spans& line : lines) out += " {" + describe(line) + "}";
    return out;
}

inline std::string describe(const Block& block) {
    if (const auto* b = block.as<Block::Heading>())
        return "heading " + std::to_string(b->level) + " " + describe(b->spans);
    if (const auto* b = block.as<Block::Paragraph>()) return "para" + describe_lines(b->lines);
    if (const auto* b = block.as<Block::List>())
        return std::string("list ") + (b->ordered ? std::to_string(b->start) + "." : "-") +
               describe_lines(b->items);
    if (const auto* b = block.as<Block::Quote>()) return "quote" + describe_lines(b->lines);
    if (const auto* b = block.as<Block::Code>()) {
        std::string out = "code " + b->lang.value_or("-");
        for (const std::string& line : b->lines) out += " [" + line + "]";
        return out;
    }
    if (const auto* b = block.as<Block::Math>()) return "math [" + b->source + "]";
    if (block.is<Block::Rule>()) return "rule";
    const auto& table = *block.as<Block::Table>();
    const auto cells = [](const TableRow& row) {
        return describe_lines(std::vector<Spans>(row.begin(), row.end()));
    };
    std::string out = "table" + cells(table.header);
    for (const auto& row : table.rows) out += " /" + cells(row);
    return out;
}

inline std::string describe(const Blocks& blocks) {
    std::string out;
    for (const Block& block : blocks) {
        if (!out.empty()) out += " | ";
        out += describe(block);
    }
    return out;
}

}  // namespace quillora_desk::markdown::testing
