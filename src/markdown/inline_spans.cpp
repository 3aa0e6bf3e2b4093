#include "src/markdown/inline_spans.hpp"

#include <cstddef>
#include <optional>

#include "src/base/text.hpp"
#include "src/markdown/byte_scan.hpp"
#include "src/markdown/intraword.hpp"
#include "src/markdown/next_occurrence.hpp"

namespace quillora_desk::markdown {

namespace {

using text::trim;

constexpr std::size_t npos = std::string_view::npos;

// A recognised construct: its span's kind, text and target, as views of the line, and the first
// byte after its closing delimiter.
struct Match {
    Span::Kind kind;
    std::string_view text;
    std::string_view url;
    std::size_t end;
};

bool starts_with_at(std::string_view line, std::size_t pos, std::string_view what) {
    return line.size() - pos >= what.size() && line.compare(pos, what.size(), what) == 0;
}

// The first opener at or after `pos`, or the end of the line: the bytes at which a construct
// can begin. All are ASCII, so a run of other bytes never ends inside a character.
std::size_t next_opener(std::string_view line, std::size_t pos) {
    return next_of(line, pos, "$`*~_![");
}

class InlineParser {
  public:
    explicit InlineParser(std::string_view line) : line_(line) {}

    std::optional<Match> match_at(std::size_t pos) {
        const char c = line_[pos];
        if (c == '$') {
            if (starts_with_at(line_, pos, "$$")) return display_math(pos);
            return delimited(pos, 1, dollars_, Span::Math);
        }
        if (c == '`') return delimited(pos, 1, backticks_, Span::Code);
        if (starts_with_at(line_, pos, "**")) {
            if (auto bold = delimited(pos, 2, double_stars_, Span::Bold)) return bold;
        }
        if (starts_with_at(line_, pos, "~~")) {
            if (auto strike = delimited(pos, 2, tildes_, Span::Strike)) return strike;
        }
        if ((c == '*' || (c == '_' && !underscore_inside_word(line_, pos))) &&
            !starts_with_at(line_, pos, "**")) {
            const std::size_t closer = (c == '*' ? stars_ : underscores_).from(pos + 1);
            if (closer != npos && closer > pos + 1)
                return Match{Span::Italic, line_.substr(pos + 1, closer - pos - 1), {}, closer + 1};
        }
        if (starts_with_at(line_, pos, "![")) {
            if (auto image = bracketed(pos, 2, Span::Image)) return image;
        }
        if (c == '[') return bracketed(pos, 1, Span::Link);
        return std::nullopt;
    }

    // How many bytes at `pos`, where nothing matched, stay plain: both dollars of an unclosed
    // "$$", so that its second one never opens a formula of one "$".
    std::size_t unmatched_length(std::size_t pos) const {
        return starts_with_at(line_, pos, "$$") ? 2 : 1;
    }

  private:
    // "$$…$$": the next "$$" closes it. Notes written for web engines set display formulas
    // inside sentences so; pairing single dollars instead would make the prose between two of
    // them math.
    std::optional<Match> display_math(std::size_t pos) {
        const std::size_t body = pos + 2;
        const std::size_t closer = double_dollars_.from(body);
        if (closer == npos || closer == body) return std::nullopt;
        return Match{Span::DisplayMath, line_.substr(body, closer - body), {}, closer + 2};
    }

    // Opener of `open_len` bytes at pos, closer searched after it; an empty body is allowed.
    std::optional<Match> delimited(std::size_t pos, std::size_t open_len, NextOccurrence& closers,
                                   Span::Kind kind) {
        const std::size_t body = pos + open_len;
        const std::size_t closer = closers.from(body);
        if (closer == npos) return std::nullopt;
        return Match{kind, line_.substr(body, closer - body), {}, closer + open_len};
    }

    // "[text](url)" with the opener of `open_len` bytes at pos; the first "](" and the first ")"
    // after it are taken, without balancing.
    std::optional<Match> bracketed(std::size_t pos, std::size_t open_len, Span::Kind kind) {
        const std::size_t middle = link_middles_.from(pos);
        if (middle == npos) return std::nullopt;
        const std::size_t close = parens_.from(middle + 2);
        if (close == npos) return std::nullopt;
        const std::size_t text_at = pos + open_len;
        return Match{kind, line_.substr(text_at, middle - text_at),
                     line_.substr(middle + 2, close - middle - 2), close + 1};
    }

    std::string_view line_;
    NextOccurrence dollars_{line_, "$"}, double_dollars_{line_, "$$"}, backticks_{line_, "`"},
        double_stars_{line_, "**"}, tildes_{line_, "~~"}, stars_{line_, "*"},
        underscores_{line_, "_", underscore_inside_word}, link_middles_{line_, "]("},
        parens_{line_, ")"};
};

// Hands `take(kind, text, url)` the spans of line[from, …), left to right, as views of the line.
template <class Take>
void scan_inline(std::string_view line, std::size_t from, Take&& take) {
    std::size_t pos = from;
    std::size_t plain_from = from;
    const auto flush_plain = [&](std::size_t until) {
        if (until > plain_from)
            take(Span::Kind::Text, line.substr(plain_from, until - plain_from), std::string_view());
    };
    InlineParser parser(line);
    pos = next_opener(line, pos);
    while (pos < line.size()) {
        if (auto m = parser.match_at(pos)) {
            flush_plain(pos);
            take(m->kind, m->text, m->url);
            pos = plain_from = m->end;
            continue;
        }
        pos = next_opener(line, pos + parser.unmatched_length(pos));
    }
    flush_plain(line.size());
}

}  // namespace

Spans parse_inline(std::string_view line) {
    return parse_inline(line, 0);
}

Spans parse_inline(std::string_view line, std::size_t from) {
    Spans spans;
    scan_inline(line, from, [&](Span::Kind kind, std::string_view text, std::string_view url) {
        spans.push_back(Span{kind, std::string(text), std::string(url)});
    });
    return spans;
}

ByteKinds byte_kinds_of(const Spans& spans) {
    ByteKinds kinds;
    for (const Span& span : spans) count_byte_kinds(span.text, kinds);
    return kinds;
}

ByteKinds inline_byte_kinds(std::string_view line) {
    ByteKinds kinds;
    scan_inline(line, 0, [&](Span::Kind, std::string_view text, std::string_view) {
        count_byte_kinds(text, kinds);
    });
    return kinds;
}

ByteKindBounds inline_byte_kind_bounds(std::string_view line) {
    ByteKindBounds bounds;
    count_byte_kinds(line, bounds.most);
    if (line.find("](") != std::string_view::npos) return bounds;
    bounds.least = bounds.most;
    bounds.least.ascii -= count_of(line, "$`*~_![]()");
    return bounds;
}

bool is_table_separator(std::string_view line) {
    const std::string_view t = trim(line);
    bool dash = false, bar = false;
    for (const char c : t) {
        if (c == '-')
            dash = true;
        else if (c == '|')
            bar = true;
        else if (c != ':' && c != ' ' && c != '\t')
            return false;
    }
    return dash && bar;
}

}  // namespace quillora_desk::markdown
