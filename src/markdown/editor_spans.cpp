/*
 * Splits one source-editor line into styled byte runs. context_after carries the code-or-formula
 * state from line to line, and editor_line_spans uses it to style a whole line as code or plain.
 * Otherwise it styles the indentation, then any block prefix (heading hashes, quote mark, fence,
 * list marker, rule), and passes the rest to inline_editor. Every run goes through push_span,
 * which drops empty runs and merges equal neighbours, so the runs keep covering the line without
 * repeats.
 */
#include "src/markdown/editor_spans.hpp"

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"
#include "src/markdown/byte_scan.hpp"
#include "src/markdown/intraword.hpp"
#include "src/markdown/list_marker.hpp"
#include "src/markdown/next_occurrence.hpp"

namespace quillora_desk::markdown {

namespace utf8 = morva_types::utf8;

namespace {

// Zero-length runs are dropped, and a run of the same style and level as the last one grows it. So
// Plain 3 followed by Plain 2 gives one run of 5.
void push_span(std::vector<EditorSpan>& spans, std::size_t len, EditorStyle style,
               std::uint8_t level = 0) {
    if (len == 0) return;
    // Level only counts for headings, so Mark runs inside a heading still merge with each other.
    if (style != EditorStyle::Heading) level = 0;
    if (!spans.empty() && spans.back().style == style && spans.back().level == level) {
        spans.back().len += len;
        return;
    }
    spans.push_back({len, style, level});
}

std::size_t leading_white_space(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        // Decodes whole characters, so white space outside ASCII is skipped too; the result is a
        // byte count.
        const utf8::Decoded decoded = utf8::decode(line, pos);
        if (!text::is_white_space(decoded.cp)) break;
        pos += decoded.len;
    }
    return pos;
}

// 1..6 hashes followed by a space; 0 when the line is no heading.
std::size_t heading_hashes(std::string_view r) {
    std::size_t n = 0;
    while (n < r.size() && n < 7 && r[n] == '#') ++n;
    return n >= 1 && n <= 6 && n < r.size() && r[n] == ' ' ? n : 0;
}

// Three or more of one of "-", "*", "_", with any white space between them.
bool is_rule_line(std::string_view r) {
    // The first mark seen fixes the character. "- - -" counts three and is a rule, "-*-" fails,
    // and an empty or all-white-space line counts none.
    char mark = 0;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < r.size()) {
        const auto [cp, len] = utf8::decode(r, pos);
        if (!text::is_white_space(cp)) {
            if (cp != '-' && cp != '*' && cp != '_') return false;
            if (mark == 0) mark = static_cast<char>(cp);
            if (cp != static_cast<char32_t>(mark)) return false;
            ++count;
        }
        pos += len;
    }
    return count > 2;
}

}  // namespace

void inline_editor(std::string_view text, EditorStyle base, std::uint8_t level,
                   std::vector<EditorSpan>& spans) {
    constexpr std::size_t none = std::string_view::npos;
    // p is the scan position and t is where the pending base-style text began; flush_base emits p
    // - t bytes.
    std::size_t p = 0;
    std::size_t t = 0;
    const auto flush_base = [&] { push_span(spans, p - t, base, level); };
    NextOccurrence double_stars(text, "**"), backticks(text, "`"), stars(text, "*"),
        underscores(text, "_", underscore_inside_word), link_middles(text, "]("),
        closing(text, ")"), dollars(text, "$"), double_dollars(text, "$$");

    while (p < text.size()) {
        // Markup begins with an ASCII byte, which is never part of a longer character.
        p = next_of(text, p, "*_`[$");
        if (p >= text.size()) break;
        const char c = text[p];
        if (c == '$') {
            // A formula is TeX, not Markdown: it stays in the base style, underscores and
            // asterisks included. "$$" pairs with the next "$$" of the line, as the preview
            // pairs them, and an unclosed one stays text that no single "$" closes.
            if (text.substr(p, 2) == "$$") {
                const std::size_t f = double_dollars.from(p + 2);
                // In "a$$x$$b", p = 1 and f = 4, so p becomes 6. Without a closer, or with "$$$$",
                // only the two dollars are skipped. t is not moved, so the formula joins the
                // base-style run.
                p = f == none || f == p + 2 ? p + 2 : f + 2;
                continue;
            }
            const std::size_t f = dollars.from(p + 1);
            p = f == none ? p + 1 : f + 1;
            continue;
        }
        // Tested before italics, so an unclosed "**" is never read as a single-star opener.
        const bool double_star = text.substr(p, 2) == "**";
        if (double_star) {
            if (const std::size_t f = double_stars.from(p + 2); f != none) {
                flush_base();
                push_span(spans, 2, EditorStyle::Mark);
                push_span(spans, f - (p + 2), EditorStyle::Bold);
                push_span(spans, 2, EditorStyle::Mark);
                p = t = f + 2;
                continue;
            }
        }
        if (c == '`') {
            if (const std::size_t f = backticks.from(p + 1); f != none) {
                flush_base();
                push_span(spans, 1, EditorStyle::Mark);
                push_span(spans, f - (p + 1), EditorStyle::Code);
                push_span(spans, 1, EditorStyle::Mark);
                p = t = f + 1;
                continue;
            }
        }
        if ((c == '*' || (c == '_' && !underscore_inside_word(text, p))) && !double_star) {
            // The first closer is taken; right after the opener it makes no span.
            NextOccurrence& closers = c == '*' ? stars : underscores;
            // A closer right after the opener, as in "__", is refused, and the opener stays base
            // text.
            if (const std::size_t f = closers.from(p + 1); f != none && f > p + 1) {
                flush_base();
                push_span(spans, 1, EditorStyle::Mark);
                push_span(spans, f - (p + 1), EditorStyle::Italic);
                push_span(spans, 1, EditorStyle::Mark);
                p = t = f + 1;
                continue;
            }
        }
        if (c == '[') {
            // The first "](" after the bracket and the first ")" after that are taken, with no
            // nesting.
            const std::size_t g = link_middles.from(p);
            const std::size_t h = g == none ? none : closing.from(g + 2);
            if (h != none) {
                flush_base();
                push_span(spans, 1, EditorStyle::Mark);
                push_span(spans, g - (p + 1), EditorStyle::LinkText);
                push_span(spans, 2, EditorStyle::Mark);
                push_span(spans, h - (g + 2), EditorStyle::LinkUrl);
                push_span(spans, 1, EditorStyle::Mark);
                p = t = h + 1;
                continue;
            }
        }
        ++p;
    }
    // Moves p to the end so that the text after the last construct is flushed.
    p = text.size();
    flush_base();
}

bool is_fence_line(std::string_view line) {
    return line.substr(leading_white_space(line)).starts_with("```");
}

bool is_math_fence_line(std::string_view line) {
    return text::trim(line) == "$$";
}

LineContext context_after(LineContext context, std::string_view line) {
    switch (context) {
        case LineContext::Code:
            // A closing fence returns to Prose directly and is not also read as an opener.
            return is_fence_line(line) ? LineContext::Prose : LineContext::Code;
        case LineContext::Math:
            return is_math_fence_line(line) ? LineContext::Prose : LineContext::Math;
        case LineContext::Prose:
            break;
    }
    if (is_fence_line(line)) return LineContext::Code;
    if (is_math_fence_line(line)) return LineContext::Math;
    return LineContext::Prose;
}

std::vector<EditorSpan> editor_line_spans(std::string_view line, LineContext context) {
    std::vector<EditorSpan> spans;
    const std::size_t indent = leading_white_space(line);
    const std::string_view r = line.substr(indent);
    // A fence line inside a code block falls through, so the closing fence gets Plain indentation
    // and Fence style.
    if (context == LineContext::Code && !r.starts_with("```")) {
        push_span(spans, line.size(), EditorStyle::Code);
        return spans;
    }
    if (context == LineContext::Math) {
        push_span(spans, line.size(), EditorStyle::Plain);
        return spans;
    }
    push_span(spans, indent, EditorStyle::Plain);
    if (r.empty()) return spans;

    if (const std::size_t hashes = heading_hashes(r); hashes > 0) {
        push_span(spans, hashes, EditorStyle::Marker);
        push_span(spans, 1, EditorStyle::Mark);
        inline_editor(r.substr(hashes + 1), EditorStyle::Heading, static_cast<std::uint8_t>(hashes),
                      spans);
    } else if (r[0] == '>') {
        // The ">" and whatever character follows it, usually its space.
        const std::size_t mark = r.size() > 1 ? 1 + utf8::decode(r, 1).len : 1;
        push_span(spans, mark, EditorStyle::Quote);
        inline_editor(r.substr(mark), EditorStyle::Quote, 0, spans);
    } else if (r.starts_with("```")) {
        push_span(spans, r.size(), EditorStyle::Fence);
    } else if (const auto marker = list_marker(r)) {
        push_span(spans, marker->len, EditorStyle::Marker);
        inline_editor(r.substr(marker->len), EditorStyle::Plain, 0, spans);
    } else if (is_rule_line(r)) {
        push_span(spans, r.size(), EditorStyle::Mark);
    } else {
        inline_editor(r, EditorStyle::Plain, 0, spans);
    }
    return spans;
}

}  // namespace quillora_desk::markdown
