// The Markdown document as the preview sees it: a list of blocks, cut from the source in one
// pass over its lines. The text inside a line is parsed by the inline layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "src/base/shifted_list.hpp"
#include "src/base/text_diff.hpp"
#include "src/markdown/inline_spans.hpp"
#include "src/markdown/list_marker.hpp"
#include "src/markdown/long_lines.hpp"
#include "src/markdown/table_row.hpp"

namespace quillora_desk::markdown {

// The span lists of a paragraph's lines. A paragraph of lines no longer than LONG_LINE_BYTES may
// keep its source instead, parsed the first time its spans are read: a long document's preview
// builds only the paragraphs near its view, and estimates the others by their bytes
// (byte_kinds), which scanning the source gives as parsing would. Copies share the source and
// its parse.
class ParagraphLines {
  public:
    ParagraphLines() = default;
    ParagraphLines(std::vector<Spans> lines) : parsed_(std::move(lines)) {}  // NOLINT: implicit
    ParagraphLines(std::initializer_list<Spans> lines) : parsed_(lines) {}
    // Lines parsed when first read: `source` holds them, each without its line break, joined
    // with "\n".
    static ParagraphLines unparsed(std::string source);

    // Parses the lines if they were not yet.
    [[nodiscard]] const std::vector<Spans>& spans() const;
    operator const std::vector<Spans>&() const { return spans(); }  // NOLINT: implicit
    [[nodiscard]] const Spans& operator[](std::size_t i) const { return spans()[i]; }
    [[nodiscard]] auto begin() const { return spans().begin(); }
    [[nodiscard]] auto end() const { return spans().end(); }
    [[nodiscard]] const Spans& back() const { return spans().back(); }
    [[nodiscard]] std::size_t size() const {
        return source_ ? source_->line_count() : parsed_.size();
    }
    [[nodiscard]] bool empty() const { return size() == 0; }
    // Whether the spans are at hand without parsing.
    [[nodiscard]] bool parsed() const;
    // Of the texts of line i's spans, without parsing it.
    [[nodiscard]] ByteKinds byte_kinds(std::size_t i) const;
    // What byte_kinds(i) lies within, kept from when the lines were read (the exact kinds of
    // lines parsed at once).
    [[nodiscard]] ByteKindBounds byte_kind_bounds(std::size_t i) const;

    friend bool operator==(const ParagraphLines& a, const ParagraphLines& b);
    friend bool operator==(const ParagraphLines& a, const std::vector<Spans>& b) {
        return a.spans() == b;
    }

  private:
    struct Source {
        std::string text;
        std::vector<std::size_t> starts;  // of its lines after the first
        // Of each line, read with the source: a list parsed anew is estimated again whole.
        ByteKindBounds first_bounds;
        std::vector<ByteKindBounds> later_bounds;
        mutable std::once_flag once;
        mutable std::atomic<bool> done = false;
        mutable std::vector<Spans> lines;
        [[nodiscard]] std::string_view line(std::size_t i) const;
        [[nodiscard]] std::size_t line_count() const { return starts.size() + 1; }
    };
    std::vector<Spans> parsed_;
    std::shared_ptr<const Source> source_;
};

struct Block {
    struct Heading {
        std::uint8_t level = 1;  // 1..6
        Spans spans;
        friend bool operator==(const Heading&, const Heading&) = default;
    };
    // One span list per source line, or per slice of a very long one (long_lines.hpp).
    struct Paragraph {
        ParagraphLines lines;
        // A long paragraph is parsed in batches of some tens of lines, cut where its lines' content
        // says (so that the cuts stay put when lines are added or removed far away): an edit then
        // parses again only the batch it touched. A batch that carries on the one before it has no
        // space above it.
        bool continued = false;
        // For a paragraph of one long line in slices: where they end in its source and what
        // they hold, so that an edit of the line parses and cuts only the slices around it, and
        // the preview estimates the slices without reading them. Not part of the content.
        std::shared_ptr<const LineCuts> cuts = nullptr;
        friend bool operator==(const Paragraph& a, const Paragraph& b) {
            return a.lines == b.lines && a.continued == b.continued;
        }
    };
    struct List {
        bool ordered = false;
        std::uint64_t start = 1;  // the first marker's number; 1 for unordered lists
        std::vector<Spans> items;
        friend bool operator==(const List&, const List&) = default;
    };
    // The ">" markers removed; very long lines in slices, as in paragraphs.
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
    // One display formula: the lines between the "$$" fences joined with "\n", or the TeX of a
    // line "$$…$$" that stands alone.
    struct Math {
        std::string source;
        friend bool operator==(const Math&, const Math&) = default;
    };
    struct Rule {
        friend bool operator==(const Rule&, const Rule&) = default;
    };
    // Rows keep the cells they have; nothing evens them out with the header.
    struct Table {
        TableRow header;
        std::vector<TableRow> rows;
        friend bool operator==(const Table&, const Table&) = default;
    };

    using Value = std::variant<Heading, Paragraph, List, Quote, Code, Math, Rule, Table>;

    Block();  // an empty level-1 heading
    template <class Kind>
    requires(!std::is_same_v<std::remove_cvref_t<Kind>, Block>) Block(Kind&& kind)
        : value_(std::make_shared<const Value>(std::forward<Kind>(kind))) {
    }  // NOLINT: implicit by design

    // A block never changes once parsed, so copies share its content: a new parse of an
    // edited text takes the blocks the edit did not touch from the old one for the price of a
    // reference count each.
    const Value& value() const { return *value_; }
    template <class Kind>
    bool is() const {
        return std::holds_alternative<Kind>(*value_);
    }
    template <class Kind>
    const Kind* as() const {
        return std::get_if<Kind>(value_.get());
    }
    // 0 heading .. 7 table.
    std::size_t kind() const { return value_->index(); }

    friend bool operator==(const Block& a, const Block& b) {
        return a.value_ == b.value_ || *a.value_ == *b.value_;
    }

  private:
    std::shared_ptr<const Value> value_;
};

using Blocks = std::vector<Block>;
// A parsed list handed around without copying: blocks never change once parsed.
using SharedBlocks = std::shared_ptr<const Blocks>;

// Every text gives a list, possibly empty: unclosed fences run to the end of the text.
Blocks parse_blocks(std::string_view source);

// The lines of the source a block came from.
struct BlockLines {
    std::size_t start = 0;  // its first line
    std::size_t end = 0;    // one past its last; the parser looked at line `end` as well
    std::size_t from = 0;   // the byte its first line starts at
};

// The places of a parse's blocks, one per block, in order. An edit moves the places of all the
// blocks after it: that move is kept aside and written into the entries only as later edits
// reach them, so that an edit costs what it touches rather than the number of blocks after it.
void move_block_lines(BlockLines& place, std::ptrdiff_t bytes, std::ptrdiff_t lines);
using BlockPlaces = ShiftedList<BlockLines, move_block_lines>;

// A parse that knows where its blocks lie, so that an edited text can be parsed again only
// around the edit.
// How a list of blocks came from an earlier one: the earlier list (by its id) with `removed`
// blocks from `first` on replaced by `inserted` new ones. Those who keep something per block of
// the earlier list carry it over without looking at the blocks.
struct BlockEdit {
    std::uint64_t from = 0;  // the id of the earlier list
    std::uint64_t id = 0;    // the id of this list
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
};

struct ParsedSource {
    Blocks blocks;
    BlockPlaces lines;           // one entry per block
    std::size_t line_count = 0;  // of the source
    // Unique to each parse.
    std::uint64_t id = 0;
    // For a parse made from an earlier one, how its blocks came from that one's.
    std::optional<BlockEdit> edit;
};

ParsedSource parse_source(std::string_view source);

// The parse of `source` (equal to parse_source's), given the parse of an earlier text
// `before_source`: the blocks wholly before the first changed line are kept, parsing starts
// after them, and stops as soon as it reaches a line in the unchanged tail where the earlier
// parse was also between blocks, whose remaining blocks are then kept too.
ParsedSource reparse_source(const ParsedSource& before, std::string_view before_source,
                            std::string_view source);
// The same, told how the text changed: nothing is compared, and only the lines around the change
// are read.
ParsedSource reparse_source(const ParsedSource& before, const text::TextChange& change,
                            std::string_view source);
// The same, taking the earlier parse's blocks instead of sharing them: nothing is done per block
// that the change leaves alone. `before` is left empty.
ParsedSource reparse_source(ParsedSource&& before, const text::TextChange& change,
                            std::string_view source);

}  // namespace quillora_desk::markdown
