/*
 * Parses Markdown source into a flat list of blocks (fenced code, $$ math, ATX headings, rules,
 * pipe tables, quotes, lists and paragraphs) in a single forward pass over its lines. BlockParser
 * splits the source into line views once, then run() classifies the line at the index i_ and hands
 * off to a block method; that method consumes lines from i_, pushes one block and leaves i_ on the
 * first line it did not take. The order of the checks in run() decides which kind wins when a line
 * could start several. Inline content is parsed per line by parse_inline.
 */
#include "src/markdown.hpp"

#include <algorithm>
#include <cstddef>

#include "src/markdown_text.hpp"
#include "src/utf8.hpp"

namespace quillora_desk::markdown {

namespace {

constexpr std::string_view FENCE = "```";

// An empty source yields one empty line, and a trailing '\n' yields a final empty line; carriage
// returns are not removed here. The reserve is exact: one line per '\n', plus one.
std::vector<std::string_view> split_lines(std::string_view source) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 1);
    while (true) {
        const std::size_t nl = source.find('\n');
        lines.push_back(source.substr(0, nl));
        if (nl == std::string_view::npos) break;
        source.remove_prefix(nl + 1);
    }
    return lines;
}

bool is_blank(std::string_view line) {
    return trim(line).empty();
}

// Callers pass start-trimmed text. Only backtick fences count, and any line that starts with ```
// closes an open block, even one followed by an info string.
bool opens_fence(std::string_view t) {
    return t.starts_with(FENCE);
}

// Only a line that is exactly "$$" once trimmed counts; "$$ x $$" is not a fence.
bool is_math_fence(std::string_view line) {
    return trim(line) == "$$";
}

// Three or more of one of "-", "*", "_" once whitespace is removed.
bool is_rule(std::string_view t) {
    // The caller trims first, so the first byte must already be a mark. ASCII bytes skip decoding;
    // other characters are decoded so that Unicode white space can be skipped. "- - -" counts 3
    // and is a rule, "--" counts only 2, and "-*-" mixes marks, so neither of the last two is a
    // rule.
    char mark = 0;
    std::size_t count = 0;
    if (t.empty() || (t.front() != '-' && t.front() != '*' && t.front() != '_')) return false;
    for (std::size_t pos = 0; pos < t.size();) {
        std::size_t n = 1;
        const auto byte = static_cast<unsigned char>(t[pos]);
        const std::uint32_t cp = byte < 0x80 ? byte : utf8::decode_at(t, pos, &n);
        pos += n;
        if (utf8::is_white_space(cp)) continue;
        if (cp != '-' && cp != '*' && cp != '_') return false;
        if (mark == 0)
            mark = static_cast<char>(cp);
        else if (cp != static_cast<std::uint32_t>(mark))
            return false;
        ++count;
    }
    return count > 2;
}

// The level of an ATX heading line: 1 to 6 "#", a space (not a tab) and more text.
std::optional<std::size_t> heading_level(std::string_view t) {
    // Gets trimmed text, so "#" alone fails because hashes reach the end; "#title" fails for want
    // of a space; seven hashes fail the upper bound.
    std::size_t hashes = 0;
    while (hashes < t.size() && t[hashes] == '#') ++hashes;
    if (hashes < 1 || hashes > 6 || hashes >= t.size() || t[hashes] != ' ') return std::nullopt;
    return hashes;
}

class BlockParser {
  public:
    explicit BlockParser(std::string_view source) : lines_(split_lines(source)) {}

    // Rules are tested before list markers, so "- - -" or "* * *" becomes a rule and not a list. A
    // line with '|' becomes a table only when the next line is a separator; otherwise it falls
    // through to the later kinds.
    Blocks run() {
        // Documents run about one block for every two lines; reserving spares the regrowth.
        blocks_.reserve(lines_.size() / 2 + 1);
        while (i_ < lines_.size()) {
            const std::string_view s = trim_end(lines_[i_]);
            const std::string_view t = trim_start(s);
            if (t.empty()) {
                ++i_;
            } else if (opens_fence(t)) {
                code(t);
            } else if (t == "$$") {
                math();
            } else if (auto level = heading_level(t)) {
                heading(t, *level);
            } else if (is_rule(t)) {
                blocks_.push_back(Block::Rule{});
                ++i_;
            } else if (t.find('|') != std::string_view::npos && i_ + 1 < lines_.size() &&
                       is_table_separator(lines_[i_ + 1])) {
                table(t);
            } else if (t.front() == '>') {
                quote();
            } else if (auto marker = list_marker(t)) {
                list(*marker);
            } else {
                paragraph();
            }
        }
        // blocks_ is moved out, so run() is meant to be called once per parser.
        return std::move(blocks_);
    }

  private:
    // Text after the opening fence, trimmed, becomes the language. The body lines are kept raw,
    // with their indentation. Without a closing fence, the block takes the rest of the document.
    void code(std::string_view t) {
        Block::Code block;
        if (const std::string_view info = trim(t.substr(FENCE.size())); !info.empty())
            block.lang = std::string(info);
        for (++i_; i_ < lines_.size(); ++i_) {
            if (opens_fence(trim_start(lines_[i_]))) {
                ++i_;
                break;
            }
            block.lines.emplace_back(lines_[i_]);
        }
        blocks_.push_back(std::move(block));
    }

    // Body lines are joined with '\n' and no newline is added at the end. An unclosed block runs
    // to the end of the document.
    void math() {
        Block::Math block;
        bool first = true;
        for (++i_; i_ < lines_.size(); ++i_) {
            if (is_math_fence(lines_[i_])) {
                ++i_;
                break;
            }
            if (!first) block.source += '\n';
            block.source += lines_[i_];
            first = false;
        }
        blocks_.push_back(std::move(block));
    }

    // "##  Title " trims to "##  Title"; with level 2, substr(3) gives " Title", and trimming that
    // leaves "Title".
    void heading(std::string_view t, std::size_t level) {
        blocks_.push_back(Block::Heading{static_cast<std::uint8_t>(level),
                                         parse_inline(trim(t.substr(level + 1)))});
        ++i_;
    }

    // The header comes from the trimmed line; adding 2 skips the header and its separator line.
    // The body rows are passed untrimmed and end at the first line without '|' or at a blank line.
    void table(std::string_view t) {
        Block::Table block;
        block.header = split_row(t);
        for (i_ += 2; i_ < lines_.size(); ++i_) {
            const std::string_view row = lines_[i_];
            if (row.find('|') == std::string_view::npos || is_blank(row)) break;
            block.rows.push_back(split_row(row));
        }
        blocks_.push_back(std::move(block));
    }

    // A line without a leading '>' ends the quote. Only one '>' is removed per line, so ">> x"
    // keeps "> x" as inline text.
    void quote() {
        Block::Quote block;
        for (; i_ < lines_.size(); ++i_) {
            const std::string_view u = trim_start(lines_[i_]);
            if (u.empty() || u.front() != '>') break;
            block.lines.push_back(parse_inline(trim_start(u.substr(1))));
        }
        blocks_.push_back(std::move(block));
    }

    // Lists do not nest: an indented marker of the same kind is another item, one of the other
    // kind ends the list.
    void list(const ListMarker& first) {
        // Blank lines end the list, and so does an unindented line that has no marker; run() then
        // starts a new block there. A continuation line, indented by two spaces or a tab, is
        // joined to the last item after a single space span.
        Block::List block{first.ordered, first.number, {}};
        for (; i_ < lines_.size(); ++i_) {
            const std::string_view raw = lines_[i_];
            const std::string_view u = trim_start(raw);
            if (auto marker = list_marker(u)) {
                if (marker->ordered != first.ordered) break;
                block.items.push_back(parse_inline(trim(u.substr(marker->len))));
                continue;
            }
            if (trim(u).empty()) break;
            if (!raw.starts_with("  ") && !raw.starts_with('\t')) break;
            // Guards the back() call that follows against an empty list.
            if (block.items.empty()) break;
            Spans& item = block.items.back();
            item.push_back(Span{Span::Text, " ", {}});
            for (Span& span : parse_inline(u)) item.push_back(std::move(span));
        }
        blocks_.push_back(std::move(block));
    }

    // Whether line j would start a block of another kind, which ends a paragraph.
    bool interrupts_paragraph(std::string_view line) const {
        const std::string_view s = trim_end(line);
        const std::string_view t = trim_start(s);
        return t.empty() || t.front() == '#' || t.front() == '>' || opens_fence(t) ||
               list_marker(t).has_value() || t == "$$" || is_table_separator(s) || is_rule(t);
    }

    // Takes its first line whatever it holds, so the main loop always moves on.
    void paragraph() {
        Block::Paragraph block;
        do {
            block.lines.push_back(parse_inline(trim_end(lines_[i_])));
            ++i_;
        } while (i_ < lines_.size() && !interrupts_paragraph(lines_[i_]));
        blocks_.push_back(std::move(block));
    }

    // These lines view the source string, which has to outlive the parser.
    std::vector<std::string_view> lines_;
    std::size_t i_ = 0;
    Blocks blocks_;
};

}  // namespace

// A fresh parser is made for each call, so no state carries over between documents.
Blocks parse_blocks(std::string_view source) {
    return BlockParser(source).run();
}

}  // namespace quillora_desk::markdown
