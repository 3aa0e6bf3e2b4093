#include "src/markdown/blocks.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <span>

#include "morva-types/src/utf8.hpp"
#include "src/base/replace_entries.hpp"
#include "src/base/text.hpp"
#include "src/base/text_diff.hpp"
#include "src/markdown/long_lines.hpp"

namespace quillora_desk::markdown {

namespace {

std::uint64_t next_parse_id() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

using text::trim;
using text::trim_end;
using text::trim_start;

constexpr std::string_view FENCE = "```";

// The lines of a source from a line whose start is known on, split as far as they are read:
// parsing around an edit reads only the lines it parses.
class SourceLines {
  public:
    // Line `first` starts at byte `at`.
    SourceLines(std::string_view source, std::size_t first, std::size_t at)
        : source_(source), first_(first), next_(at) {
        // Prose runs some tens of bytes a line: reserving spares most regrowth.
        lines_.reserve(std::min<std::size_t>((source.size() - at) / 32 + 1, 4096));
    }

    // Whether line i exists (i ≥ first).
    bool has(std::size_t i) {
        while (i - first_ >= lines_.size()) {
            if (!split_one()) return false;
        }
        return true;
    }
    // Line i, which exists.
    std::string_view operator[](std::size_t i) {
        has(i);
        return lines_[i - first_];
    }
    std::size_t offset(std::size_t i) {
        return static_cast<std::size_t>((*this)[i].data() - source_.data());
    }
    // One past the last line split so far.
    std::size_t split_end() const { return first_ + lines_.size(); }

  private:
    bool split_one() {
        if (done_) return false;
        const char* at = source_.data() + next_;
        const char* const end = source_.data() + source_.size();
        const auto* nl = at == end ? nullptr
                                   : static_cast<const char*>(
                                         std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        lines_.emplace_back(at, static_cast<std::size_t>((nl ? nl : end) - at));
        if (nl) {
            next_ = static_cast<std::size_t>(nl + 1 - source_.data());
        } else {
            done_ = true;
        }
        return true;
    }

    std::string_view source_;
    std::size_t first_;
    std::size_t next_;
    bool done_ = false;
    std::vector<std::string_view> lines_;
};

bool is_blank(std::string_view line) {
    return trim(line).empty();
}

bool opens_fence(std::string_view t) {
    return t.starts_with(FENCE);
}

bool is_math_fence(std::string_view line) {
    return trim(line) == "$$";
}

// A line that is one display formula by itself, "$$…$$": the TeX between the two pairs. The
// front end strips such a pair too, so this gives the formula that a fenced block of the same
// TeX gives. A "$$" between them closes the first formula: "$$a$$ or $$b$$" is prose.
std::optional<std::string_view> one_line_display_math(std::string_view t) {
    if (t.size() < 4 || !t.starts_with("$$") || !t.ends_with("$$")) return std::nullopt;
    const std::string_view inner = t.substr(2, t.size() - 4);
    if (inner.find("$$") != std::string_view::npos) return std::nullopt;
    return trim(inner);
}

// Three or more of one of "-", "*", "_" once whitespace is removed.
bool is_rule(std::string_view t) {
    char mark = 0;
    std::size_t count = 0;
    if (t.empty() || (t.front() != '-' && t.front() != '*' && t.front() != '_')) return false;
    for (std::size_t pos = 0; pos < t.size();) {
        const auto byte = static_cast<unsigned char>(t[pos]);
        const auto [cp, n] =
            byte < 0x80 ? morva_types::utf8::Decoded{byte, 1} : morva_types::utf8::decode(t, pos);
        pos += n;
        if (text::is_white_space(cp)) continue;
        if (cp != '-' && cp != '*' && cp != '_') return false;
        if (mark == 0)
            mark = static_cast<char>(cp);
        else if (cp != static_cast<char32_t>(mark))
            return false;
        ++count;
    }
    return count > 2;
}

// The level of an ATX heading line: 1 to 6 "#", a space (not a tab) and more text.
std::optional<std::size_t> heading_level(std::string_view t) {
    std::size_t hashes = 0;
    while (hashes < t.size() && t[hashes] == '#') ++hashes;
    if (hashes < 1 || hashes > 6 || hashes >= t.size() || t[hashes] != ' ') return std::nullopt;
    return hashes;
}

// A line of a paragraph or quote, in slices when it is very long.
void add_lines(std::vector<Spans>& lines, Spans spans) {
    for (Spans& slice : cut_long_line(std::move(spans))) lines.push_back(std::move(slice));
}

// Parses lines into blocks from a given line on. The main loop looks at nothing but the lines
// from where it stands, so two parses standing at equal lines go on alike.
class BlockParser {
  public:
    BlockParser(SourceLines& lines, std::size_t from, ParsedSource& out)
        : lines_(lines), i_(from), blocks_(out.blocks), placed_(out.lines) {}

    // Parses to the end, or until `hand_over(line)` agrees to take over at the top of the
    // main loop; returns the line where it stopped.
    template <class HandOver>
    std::size_t run(HandOver&& hand_over) {
        while (lines_.has(i_)) {
            if (hand_over(i_)) return i_;
            const std::string_view t = trim(lines_[i_]);
            if (t.empty()) {
                ++i_;
                continue;
            }
            const std::size_t start = i_;
            block(t);
            placed_.push_back({start, i_, lines_.offset(start)});
        }
        return i_;
    }

  private:
    // Exactly one block from line i_ on, which is not blank.
    void block(std::string_view t) {
        if (opens_fence(t)) {
            code(t);
        } else if (t == "$$") {
            math();
        } else if (auto level = heading_level(t)) {
            heading(t, *level);
        } else if (is_rule(t)) {
            blocks_.push_back(Block::Rule{});
            ++i_;
        } else if (t.find('|') != std::string_view::npos && lines_.has(i_ + 1) &&
                   is_table_separator(lines_[i_ + 1])) {
            table();
        } else if (t.front() == '>') {
            quote();
        } else if (auto marker = list_marker(t)) {
            list(*marker);
        } else if (auto source = one_line_display_math(t)) {
            blocks_.push_back(Block::Math{std::string(*source)});
            ++i_;
        } else {
            paragraph();
        }
    }

    void code(std::string_view t) {
        Block::Code block;
        if (const std::string_view info = trim(t.substr(FENCE.size())); !info.empty())
            block.lang = std::string(info);
        for (++i_; lines_.has(i_); ++i_) {
            if (opens_fence(trim_start(lines_[i_]))) {
                ++i_;
                break;
            }
            block.lines.emplace_back(lines_[i_]);
        }
        blocks_.push_back(std::move(block));
    }

    void math() {
        Block::Math block;
        bool first = true;
        for (++i_; lines_.has(i_); ++i_) {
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

    void heading(std::string_view t, std::size_t level) {
        blocks_.push_back(Block::Heading{static_cast<std::uint8_t>(level),
                                         parse_inline(trim(t.substr(level + 1)))});
        ++i_;
    }

    void table() {
        Block::Table block;
        block.header = TableRow::parse(lines_[i_]);
        for (i_ += 2; lines_.has(i_); ++i_) {
            const std::string_view row = lines_[i_];
            if (row.find('|') == std::string_view::npos || is_blank(row)) break;
            block.rows.push_back(TableRow::parse(row));
        }
        blocks_.push_back(std::move(block));
    }

    void quote() {
        Block::Quote block;
        for (; lines_.has(i_); ++i_) {
            const std::string_view u = trim_start(lines_[i_]);
            if (u.empty() || u.front() != '>') break;
            add_lines(block.lines, parse_inline(trim_start(u.substr(1))));
        }
        blocks_.push_back(std::move(block));
    }

    // Lists do not nest: an indented marker of the same kind is another item, one of the other
    // kind ends the list.
    void list(const ListMarker& first) {
        Block::List block{first.ordered, first.number, {}};
        for (; lines_.has(i_); ++i_) {
            const std::string_view raw = lines_[i_];
            const std::string_view u = trim_start(raw);
            if (auto marker = list_marker(u)) {
                if (marker->ordered != first.ordered) break;
                block.items.push_back(parse_inline(trim(u.substr(marker->len))));
                continue;
            }
            if (trim(u).empty()) break;
            if (!raw.starts_with("  ") && !raw.starts_with('\t')) break;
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
               list_marker(t).has_value() || t == "$$" || one_line_display_math(t).has_value() ||
               is_table_separator(s) || is_rule(t);
    }

    // Takes its first line whatever it holds, so the main loop always moves on. A paragraph of
    // short lines keeps its source, parsed when the preview reads it; one with a long line is
    // parsed at once, and when it is that one line, keeps how it was cut, for the next edit of
    // the line.
    void paragraph() {
        Block::Paragraph block;
        block.continued = continues_paragraph();
        const std::size_t first = i_;
        short_lines_.clear();
        std::vector<Spans> parsed;
        bool eager = false;
        do {
            const std::string_view line = trim_end(lines_[i_]);
            if (!eager && line.size() > LONG_LINE_BYTES) {
                eager = true;
                for (const std::string_view taken : short_lines_) {
                    parsed.push_back(parse_inline(taken));
                }
            }
            if (eager) {
                CutLine cut = cut_line(line);
                std::move(cut.slices.begin(), cut.slices.end(), std::back_inserter(parsed));
                block.cuts = std::move(cut.cuts);
            } else {
                short_lines_.push_back(line);
            }
            ++i_;
        } while (lines_.has(i_) && !interrupts_paragraph(lines_[i_]) &&
                 !batch_ends(eager ? parsed.size() : short_lines_.size()));
        if (eager) {
            block.lines = std::move(parsed);
        } else {
            block.lines = ParagraphLines::unparsed(joined(short_lines_));
        }
        if (i_ != first + 1) block.cuts.reset();
        blocks_.push_back(std::move(block));
    }

    static std::string joined(const std::vector<std::string_view>& lines) {
        std::size_t size = lines.size() - 1;
        for (const std::string_view line : lines) size += line.size();
        std::string out;
        out.reserve(size);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += '\n';
            out += lines[i];
        }
        return out;
    }

  public:
    // Whether a paragraph that starts at line i_ carries on a batch of a paragraph: a paragraph
    // ended right above it, at a line that does not end paragraphs, which only a batch's end does.
    bool continues_paragraph() const {
        return !placed_.empty() && placed_.back().end == i_ && lines_.has(i_) &&
               blocks_.back().is<Block::Paragraph>() && !interrupts_paragraph(lines_[i_]);
    }

  private:
    // Whether a batch of `count` lines of a paragraph that goes on at line i_ ends there: after a
    // line whose digest is a multiple of BATCH_SPREAD, or at the longest batch. The next batch must
    // start as a paragraph would, never as a table's header row, and the choice looks at no line
    // after i_, as a paragraph's own end does not.
    bool batch_ends(std::size_t count) const {
        static constexpr std::size_t BATCH_MIN = 32, BATCH_SPREAD = 32, BATCH_MAX = 256;
        if (count < BATCH_MIN) return false;
        if (count < BATCH_MAX &&
            std::hash<std::string_view>{}(lines_[i_ - 1]) % BATCH_SPREAD != 0) {
            return false;
        }
        return lines_[i_].find('|') == std::string_view::npos;
    }

    SourceLines& lines_;
    std::size_t i_ = 0;
    Blocks& blocks_;
    BlockPlaces& placed_;
    // The lines of the paragraph being read, while all are short.
    std::vector<std::string_view> short_lines_;
};

constexpr auto NEVER = [](std::size_t) { return false; };

}  // namespace

ParagraphLines ParagraphLines::unparsed(std::string source) {
    auto held = std::make_shared<Source>();
    held->text = std::move(source);
    for (std::size_t at = held->text.find('\n'); at != std::string::npos;
         at = held->text.find('\n', at + 1)) {
        held->starts.push_back(at + 1);
    }
    held->first_bounds = inline_byte_kind_bounds(held->line(0));
    held->later_bounds.reserve(held->starts.size());
    for (std::size_t i = 1; i < held->line_count(); ++i) {
        held->later_bounds.push_back(inline_byte_kind_bounds(held->line(i)));
    }
    ParagraphLines lines;
    lines.source_ = std::move(held);
    return lines;
}

std::string_view ParagraphLines::Source::line(std::size_t i) const {
    const std::size_t from = i == 0 ? 0 : starts[i - 1];
    const std::size_t to = i < starts.size() ? starts[i] - 1 : text.size();
    return std::string_view(text).substr(from, to - from);
}

const std::vector<Spans>& ParagraphLines::spans() const {
    if (!source_) return parsed_;
    std::call_once(source_->once, [&] {
        source_->lines.reserve(source_->line_count());
        for (std::size_t i = 0; i < source_->line_count(); ++i) {
            source_->lines.push_back(parse_inline(source_->line(i)));
        }
        source_->done.store(true, std::memory_order_release);
    });
    return source_->lines;
}

bool ParagraphLines::parsed() const {
    return !source_ || source_->done.load(std::memory_order_acquire);
}

ByteKinds ParagraphLines::byte_kinds(std::size_t i) const {
    if (!parsed()) return inline_byte_kinds(source_->line(i));
    return byte_kinds_of(spans()[i]);
}

ByteKindBounds ParagraphLines::byte_kind_bounds(std::size_t i) const {
    if (source_) return i == 0 ? source_->first_bounds : source_->later_bounds[i - 1];
    const ByteKinds kinds = byte_kinds(i);
    return {kinds, kinds};
}

bool operator==(const ParagraphLines& a, const ParagraphLines& b) {
    if (a.source_ && b.source_ && (a.source_ == b.source_ || a.source_->text == b.source_->text)) {
        return true;
    }
    return a.spans() == b.spans();
}

Block::Block() {
    static const auto empty = std::make_shared<const Value>();
    value_ = empty;
}

Blocks parse_blocks(std::string_view source) {
    return parse_source(source).blocks;
}

void move_block_lines(BlockLines& place, std::ptrdiff_t bytes, std::ptrdiff_t lines) {
    place.start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(place.start) + lines);
    place.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(place.end) + lines);
    place.from = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(place.from) + bytes);
}

ParsedSource parse_source(std::string_view source) {
    SourceLines lines(source, 0, 0);
    ParsedSource out;
    out.id = next_parse_id();
    // Documents run about one block for every two lines of some tens of bytes; reserving
    // spares the regrowth.
    out.blocks.reserve(source.size() / 64 + 1);
    out.lines.reserve(source.size() / 64 + 1);
    BlockParser(lines, 0, out).run(NEVER);
    out.line_count = lines.split_end();
    return out;
}

ParsedSource reparse_source(const ParsedSource& before, std::string_view before_source,
                            std::string_view source) {
    return reparse_source(before, text::change_between(before_source, source), source);
}

namespace {

// The line that holds byte `at` of `source` (its line feed counts as its own), counted on from
// line `line`, which starts at byte `from` ≤ `at`.
std::size_t line_holding(std::string_view source, std::size_t line, std::size_t from,
                         std::size_t at) {
    const std::string_view between = source.substr(from, at - from);
    return line + static_cast<std::size_t>(std::count(between.begin(), between.end(), '\n'));
}

// The byte that line `target` starts at, counted on from line `line` at byte `from`.
std::size_t line_start(std::string_view source, std::size_t line, std::size_t from,
                       std::size_t target) {
    for (; line < target; ++line) {
        const std::size_t nl = source.find('\n', from);
        if (nl == std::string_view::npos) return source.size();
        from = nl + 1;
    }
    return from;
}

}  // namespace

ParsedSource reparse_source(const ParsedSource& before, const text::TextChange& change,
                            std::string_view source) {
    ParsedSource copy = before;
    return reparse_source(std::move(copy), change, source);
}

namespace {

// What block a line starts, and whether it ends a paragraph above it, its first character
// beside white space decides: a letter, or a character beyond ASCII, starts a paragraph and ends
// none.
bool starts_prose(std::string_view line) {
    const std::string_view t = trim_start(line);
    if (t.empty()) return false;
    const auto c = static_cast<unsigned char>(t.front());
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a line starts prose both before an edit at `at` and after it.
bool stays_prose(std::string_view line, std::size_t at, const text::TextChange& change) {
    if (!starts_prose(line)) return false;
    const std::size_t lead = line.size() - trim_start(line).size();
    if (at > lead) return true;  // the first character comes before the edit
    if (change.removed != 0) return false;
    std::string earlier(line.substr(0, at));
    earlier += line.substr(at + change.inserted, 16);
    return starts_prose(earlier);
}

// The earlier parse with block k replaced by `block`, for an edit within one line of it that
// adds no line: the blocks after it start as many bytes later as the edit added.
ParsedSource with_block_replaced(ParsedSource& before, std::size_t k, Block block,
                                 const text::TextChange& change) {
    ParsedSource out;
    out.id = next_parse_id();
    out.blocks = std::move(before.blocks);
    out.lines = std::move(before.lines);
    out.line_count = before.line_count;
    out.blocks[k] = std::move(block);
    const std::ptrdiff_t moved =
        static_cast<std::ptrdiff_t>(change.inserted) - static_cast<std::ptrdiff_t>(change.removed);
    out.lines.replace(k + 1, k + 1, {}, moved, 0);
    out.edit = BlockEdit{before.id, out.id, k, 1, 1};
    before = ParsedSource{};
    return out;
}

// The block that starts last at or before an edit that adds or removes no line feed.
std::optional<std::size_t> block_of_edit_in_line(const ParsedSource& before,
                                                 const text::TextChange& change) {
    if (change.breaks != 0) return std::nullopt;
    const std::size_t after =
        before.lines.partition_point([&](const BlockLines& b) { return b.from <= change.offset; });
    if (after == 0) return std::nullopt;
    return after - 1;
}

// An edit within the one long line of a paragraph that changes only the text of spans: the
// paragraph's slices around it are parsed and cut again, and nothing else is looked at.
std::optional<ParsedSource> reparse_long_line(ParsedSource& before, const text::TextChange& change,
                                              std::string_view source) {
    const std::optional<std::size_t> held = block_of_edit_in_line(before, change);
    if (!held) return std::nullopt;
    const std::size_t k = *held;
    const BlockLines place = before.lines[k];
    const auto* paragraph = before.blocks[k].as<Block::Paragraph>();
    if (place.end != place.start + 1 || !paragraph || !paragraph->cuts) return std::nullopt;
    const std::string_view raw =
        source.substr(place.from, text::line_end(source, place.from) - place.from);
    const std::string_view line = trim_end(raw);
    const std::size_t at = change.offset - place.from;
    // The line stays prose, and the edit stays clear of its last two bytes ("$$" ends a display
    // formula) and leaves what ends it as it was.
    if (at + change.inserted + 2 > line.size() ||
        paragraph->cuts->slices.back().end + change.inserted != line.size() + change.removed ||
        !stays_prose(line, at, change)) {
        return std::nullopt;
    }
    std::optional<CutLine> cut =
        recut_line(paragraph->lines, *paragraph->cuts, line, at, change.removed, change.inserted);
    if (!cut) return std::nullopt;
    return with_block_replaced(
        before, k,
        Block::Paragraph{std::move(cut->slices), paragraph->continued, std::move(cut->cuts)},
        change);
}

// Which line of the table at `place` the line starting at byte `start` is; the table's line
// count when it is none of them.
std::size_t table_line(std::string_view source, const BlockLines& place, std::size_t start) {
    const std::size_t count = place.end - place.start;
    std::size_t line = 0;
    for (std::size_t at = place.from; at < start && line < count; ++line)
        at = text::line_end(source, at) + 1;
    return line;
}

// Whether an edit of a table's header row leaves the block above as it was. A paragraph right
// above looked at the whole row (whether it ends paragraphs); other blocks end by their own
// lines, or by the row's first characters, which such an edit keeps.
bool header_edit_keeps_block_above(const ParsedSource& before, std::size_t k) {
    return k == 0 || before.lines[k - 1].end < before.lines[k].start ||
           !before.blocks[k - 1].is<Block::Paragraph>();
}

// An edit within one row of a table, its header or a body row, after the row's first bar: the
// row stays a row of the same table (whether a line starts one, or ends it, the bar and what
// comes before it decide), so only that row is parsed again, or only the group of its cells the
// edit falls in, and the other rows are shared with the earlier parse.
std::optional<ParsedSource> reparse_table_row(ParsedSource& before, const text::TextChange& change,
                                              std::string_view source) {
    const std::optional<std::size_t> held = block_of_edit_in_line(before, change);
    if (!held) return std::nullopt;
    const std::size_t k = *held;
    const auto* table = before.blocks[k].as<Block::Table>();
    if (!table || change.offset > source.size()) return std::nullopt;
    // No line feed inserted, and with none more or fewer, none removed either.
    const std::size_t start = text::line_start(source, change.offset);
    const std::size_t end = text::line_end(source, change.offset);
    if (change.end_after() > end) return std::nullopt;
    const std::size_t line = table_line(source, before.lines[k], start);
    const std::string_view row = source.substr(start, end - start);
    const std::size_t bar = row.find('|');
    if (line == 1 || line >= table->rows.size() + 2 || bar == std::string_view::npos ||
        start + bar >= change.offset || (line == 0 && !header_edit_keeps_block_above(before, k))) {
        return std::nullopt;
    }
    Block::Table edited = *table;
    TableRow& cells = line == 0 ? edited.header : edited.rows[line - 2];
    std::optional<TableRow> quick =
        cells.edited(row, change.offset - start, change.removed, change.inserted);
    cells = quick ? std::move(*quick) : TableRow::parse(row);
    return with_block_replaced(before, k, std::move(edited), change);
}

}  // namespace

namespace {

// The parse of a text that a change left as it was: the earlier blocks under a new id.
ParsedSource same_blocks(ParsedSource& before) {
    ParsedSource out;
    out.id = next_parse_id();
    out.blocks = std::move(before.blocks);
    out.lines = std::move(before.lines);
    out.line_count = before.line_count;
    out.edit = BlockEdit{before.id, out.id, 0, 0, 0};
    return out;
}

// Where parsing starts again after a change: blocks before `kept` looked at no line the change
// may have touched, and the first line after them, `line`, starts at byte `at` of the new text.
struct Restart {
    std::size_t kept = 0;
    std::size_t line = 0;
    std::size_t at = 0;
};

Restart restart_before(const ParsedSource& before, const text::TextChange& change,
                       std::string_view source) {
    // The bytes before the change are the same in both texts, and so are the lines that end
    // (line feed included) before it; the first line that may differ is the one holding it.
    const std::size_t head = std::min(change.offset, source.size());
    const std::size_t below =
        before.lines.partition_point([&](const BlockLines& b) { return b.from <= head; });
    const std::size_t same_head = below == 0 ? line_holding(source, 0, 0, head)
                                             : line_holding(source, before.lines[below - 1].start,
                                                            before.lines[below - 1].from, head);

    // Blocks that looked at no line beyond the same head stay as they are.
    Restart restart;
    restart.kept =
        before.lines.partition_point([&](const BlockLines& b) { return b.end < same_head; });
    if (restart.kept > 0) {
        const BlockLines last = before.lines[restart.kept - 1];
        restart.line = last.end;
        restart.at = line_start(source, last.start, last.from, restart.line);
    }
    return restart;
}

// The blocks parsed again from a restart, and the earlier block the earlier parse takes over
// at. When blocks were kept, the last of them leads `parsed` (what a paragraph batch's start
// asks of the block before it) and is no new block.
struct Reparsed {
    ParsedSource parsed;
    std::size_t lead = 0;
    std::size_t resume = 0;
};

Reparsed parse_from(const ParsedSource& before, const Restart& restart,
                    const text::TextChange& change, std::string_view source) {
    Reparsed out;
    out.resume = before.blocks.size();
    if (restart.kept > 0) {
        out.lead = 1;
        out.parsed.blocks.push_back(before.blocks[restart.kept - 1]);
        out.parsed.lines.push_back(before.lines[restart.kept - 1]);
    }
    // In the unchanged tail (the lines whose line feed before them lies after the change), the
    // earlier parse takes over at a line where its main loop stood too: between the end of one
    // block and the start of the next.
    SourceLines lines(source, restart.line, restart.at);
    BlockParser parser(lines, restart.line, out.parsed);
    const auto hand_over = [&](std::size_t line) {
        if (line == 0 || lines.offset(line) <= change.end_after()) return false;
        const auto old_line =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line) - change.breaks);
        const std::size_t at =
            before.lines.partition_point([&](const BlockLines& b) { return b.start < old_line; });
        const std::size_t previous_end = at == 0 ? 0 : before.lines[at - 1].end;
        if (previous_end > old_line) return false;
        // The block taken over carries on a paragraph batch exactly when the new parse ends in
        // one there.
        if (at < before.blocks.size()) {
            const auto* p = before.blocks[at].as<Block::Paragraph>();
            if ((p && p->continued) != parser.continues_paragraph()) return false;
        }
        out.resume = at;
        return true;
    };
    parser.run(hand_over);
    out.resume = std::max(out.resume, restart.kept);
    return out;
}

// The earlier list with blocks kept..resume replaced by the new ones, the places of the blocks
// after them moved by what the change added or removed.
void splice(ParsedSource& out, ParsedSource& before, Reparsed& fresh, std::size_t kept,
            const text::TextChange& change) {
    const std::ptrdiff_t shift = change.breaks;
    const std::ptrdiff_t moved =
        static_cast<std::ptrdiff_t>(change.inserted) - static_cast<std::ptrdiff_t>(change.removed);
    const auto lead = static_cast<std::ptrdiff_t>(fresh.lead);
    const std::size_t inserted = fresh.parsed.blocks.size() - fresh.lead;
    out.blocks = std::move(before.blocks);
    out.lines = std::move(before.lines);
    replace_entries(out.blocks, kept, fresh.resume,
                    std::make_move_iterator(fresh.parsed.blocks.begin() + lead),
                    std::make_move_iterator(fresh.parsed.blocks.end()));
    // The fresh parse's places are exact once settled, which a parse of its own leaves them.
    BlockPlaces& region = fresh.parsed.lines;
    region.settle_before(region.size());
    out.lines.replace(kept, fresh.resume, std::span(region.stored()).subspan(fresh.lead), moved,
                      shift);
    out.edit = BlockEdit{before.id, out.id, kept, fresh.resume - kept, inserted};
}

}  // namespace

ParsedSource reparse_source(ParsedSource&& before, const text::TextChange& change,
                            std::string_view source) {
    if (change.changes_nothing()) return same_blocks(before);
    if (auto quick = reparse_long_line(before, change, source)) return std::move(*quick);
    if (auto quick = reparse_table_row(before, change, source)) return std::move(*quick);
    ParsedSource out;
    out.id = next_parse_id();
    out.line_count =
        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(before.line_count) + change.breaks);
    const Restart restart = restart_before(before, change, source);
    // The new blocks are parsed into a list of their own, then take the place of those they
    // replace.
    Reparsed fresh = parse_from(before, restart, change, source);
    splice(out, before, fresh, restart.kept, change);
    before = ParsedSource{};
    return out;
}

}  // namespace quillora_desk::markdown
