/*
 * Splits one line of Markdown source into styled spans measured in bytes, then maps those spans
 * onto text runs for painting. editor_line_spans first takes off the indent and picks one block
 * form: heading, quote, fence, list item, rule or plain. It hands the rest of the line to
 * inline_editor, which cuts out bold, code, italic and link spans. Every span goes through
 * push_span, which drops empty spans and merges neighbours of equal style and level. editor_runs
 * turns each span into one run with a font and a theme colour.
 */
#include "src/editor_syntax.hpp"

#include "src/markdown_list_marker.hpp"
#include "src/utf8.hpp"

namespace quillora_desk {

namespace {

constexpr std::string_view EDITOR_FONT = "Menlo";

// Appends a span or lengthens the last one: Plain 2 followed by Plain 3 leaves a single Plain span
// of 5.
void push_span(std::vector<EditorSpan>& spans, std::size_t len, EditorStyle style,
               std::uint8_t level = 0) {
    if (len == 0) return;
    // Only headings keep a level; clearing it elsewhere lets non-heading spans merge whatever
    // level the caller passed.
    if (style != EditorStyle::Heading) level = 0;
    if (!spans.empty() && spans.back().style == style && spans.back().level == level) {
        spans.back().len += len;
        return;
    }
    spans.push_back({len, style, level});
}

// Byte length of the character at `pos`; a stray byte counts as one character.
std::size_t char_len(std::string_view text, std::size_t pos) {
    const std::size_t n = utf8::sequence_length(text, pos);
    // Taking one byte for a stray byte keeps every scanning loop moving forward.
    return n == 0 ? 1 : n;
}

// Counts bytes, decoding character by character, so a multi-byte space is taken whole.
std::size_t leading_white_space(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t len = 0;
        const std::uint32_t cp = utf8::decode_at(line, pos, &len);
        if (!utf8::is_white_space(cp)) break;
        pos += len;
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
bool is_rule(std::string_view r) {
    // The first mark seen fixes the kind, so "- - -" passes and "-*-" fails at the star.
    char mark = 0;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < r.size()) {
        std::size_t len = 0;
        const std::uint32_t cp = utf8::decode_at(r, pos, &len);
        if (!utf8::is_white_space(cp)) {
            if (cp != '-' && cp != '*' && cp != '_') return false;
            if (mark == 0) mark = static_cast<char>(cp);
            if (cp != static_cast<std::uint32_t>(mark)) return false;
            ++count;
        }
        pos += len;
    }
    return count > 2;
}

}  // namespace

namespace markdown {

void inline_editor(std::string_view text, EditorStyle base, std::uint8_t level,
                   std::vector<EditorSpan>& spans) {
    constexpr std::size_t none = std::string_view::npos;
    // p is the scan position and t the start of text still pending in the base style; flush_base
    // emits the bytes from t to p.
    std::size_t p = 0;
    std::size_t t = 0;
    const auto flush_base = [&] { push_span(spans, p - t, base, level); };

    while (p < text.size()) {
        const char c = text[p];
        // "**" is tested before the single star, so a bold pair never reads as two italic marks;
        // with no closer, double_star also keeps the star branch from opening italic here.
        const bool double_star = text.substr(p, 2) == "**";
        if (double_star) {
            if (const std::size_t f = text.find("**", p + 2); f != none) {
                // For "a **b** c": Plain 2, Mark 2, Bold 1 and Mark 2, then the final flush adds
                // Plain 2.
                flush_base();
                push_span(spans, 2, EditorStyle::Mark);
                push_span(spans, f - (p + 2), EditorStyle::Bold);
                push_span(spans, 2, EditorStyle::Mark);
                p = t = f + 2;
                continue;
            }
        }
        if (c == '`') {
            if (const std::size_t f = text.find('`', p + 1); f != none) {
                flush_base();
                push_span(spans, 1, EditorStyle::Mark);
                push_span(spans, f - (p + 1), EditorStyle::Code);
                push_span(spans, 1, EditorStyle::Mark);
                p = t = f + 1;
                continue;
            }
        }
        if ((c == '*' || c == '_') && !double_star) {
            // The first closer is taken; right after the opener it makes no span.
            if (const std::size_t f = text.find(c, p + 1); f != none && f > p + 1) {
                flush_base();
                push_span(spans, 1, EditorStyle::Mark);
                push_span(spans, f - (p + 1), EditorStyle::Italic);
                push_span(spans, 1, EditorStyle::Mark);
                p = t = f + 1;
                continue;
            }
        }
        if (c == '[') {
            const std::size_t g = text.find("](", p);
            // A link needs "](" after the bracket and a ")" after that; "[a](u)" gives Mark 1,
            // LinkText 1, Mark 2, LinkUrl 1, Mark 1.
            const std::size_t h = g == none ? none : text.find(')', g + 2);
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
        // Nothing opened here, so the character joins the pending base text.
        p += char_len(text, p);
    }
    // Pinning p to the end makes the last flush cover exactly the tail from t.
    p = text.size();
    flush_base();
}

std::vector<EditorSpan> editor_line_spans(std::string_view line) {
    std::vector<EditorSpan> spans;
    const std::size_t indent = leading_white_space(line);
    push_span(spans, indent, EditorStyle::Plain);
    const std::string_view r = line.substr(indent);
    if (r.empty()) return spans;

    if (const std::size_t hashes = heading_hashes(r); hashes > 0) {
        push_span(spans, hashes, EditorStyle::Marker);
        // heading_hashes made sure a space follows the hashes; that space becomes a one-byte Mark,
        // and the level goes onto the inline spans.
        push_span(spans, 1, EditorStyle::Mark);
        inline_editor(r.substr(hashes + 1), EditorStyle::Heading, static_cast<std::uint8_t>(hashes),
                      spans);
    } else if (r[0] == '>') {
        // The ">" and whatever character follows it, usually its space.
        const std::size_t mark = r.size() > 1 ? 1 + char_len(r, 1) : 1;
        push_span(spans, mark, EditorStyle::Quote);
        inline_editor(r.substr(mark), EditorStyle::Quote, 0, spans);
    } else if (r.starts_with("```")) {
        // A fence line is one span; nothing after the backticks is parsed inline.
        push_span(spans, r.size(), EditorStyle::Fence);
    } else if (const auto marker = list_marker(r)) {
        push_span(spans, marker->len, EditorStyle::Marker);
        inline_editor(r.substr(marker->len), EditorStyle::Plain, 0, spans);
    } else if (is_rule(r)) {
        push_span(spans, r.size(), EditorStyle::Mark);
    } else {
        inline_editor(r, EditorStyle::Plain, 0, spans);
    }
    return spans;
}

}  // namespace markdown

namespace editor_view {

// One run per span with the same byte length; fields a case leaves unset keep ui::TextRun's
// defaults.
std::vector<ui::TextRun> editor_runs(std::span<const EditorSpan> spans, const Theme& theme) {
    std::vector<ui::TextRun> runs;
    runs.reserve(spans.size());
    for (const EditorSpan& span : spans) {
        ui::TextRun run;
        run.len = span.len;
        run.font.family = std::string(EDITOR_FONT);
        switch (span.style) {
            case EditorStyle::Plain:
                run.color = theme.editor_text;
                break;
            case EditorStyle::Heading:
                run.font.weight = 700;
                run.color = theme.editor_heading;
                break;
            case EditorStyle::Bold:
                run.font.weight = 700;
                run.color = theme.editor_bold;
                break;
            case EditorStyle::Italic:
                run.font.style = ui::FontStyle::Italic;
                run.color = theme.editor_italic;
                break;
            case EditorStyle::Code:
                run.color = theme.editor_code;
                break;
            case EditorStyle::LinkText:
                run.color = theme.editor_link_text;
                // Link text is underlined in its own colour, one unit thick.
                run.underline = ui::UnderlineStyle{theme.editor_link_text, 1, false};
                break;
            case EditorStyle::LinkUrl:
                run.color = theme.editor_link_url;
                break;
            case EditorStyle::Quote:
                run.font.style = ui::FontStyle::Italic;
                run.color = theme.editor_quote;
                break;
            case EditorStyle::Mark:
                run.color = theme.editor_mark;
                break;
            case EditorStyle::Marker:
                run.color = theme.editor_marker;
                break;
            case EditorStyle::Fence:
                run.color = theme.editor_fence;
                break;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace editor_view

}  // namespace quillora_desk
