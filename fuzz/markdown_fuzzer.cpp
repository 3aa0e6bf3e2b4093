// Feeds arbitrary text to the Markdown block parser, whole and again after an edit that the text
// chooses (parsing only around the edit must give the blocks of parsing the edited text afresh),
// then every line of the blocks to the preview's line planning at three column widths, its texts
// shaped by Qt's text system on the offscreen platform, and the code blocks to the code
// colouring, whose runs must cover the code. Any crash, sanitizer report or hang is a fault.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "morva-types/src/utf8.hpp"
#include "src/base/text_diff.hpp"
#include "src/markdown/blocks.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/highlight.hpp"
#include "src/preview/line.hpp"
#include "src/preview/line_plan.hpp"
#include "src/preview/preview_state.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"

namespace {

namespace markdown = quillora_desk::markdown;
namespace preview = quillora_desk::preview;
namespace utf8 = morva_types::utf8;

// Lives as long as the process: Qt's application does.
ui::TextSystem& text_system() {
    static ui::testing::Harness* const harness = new ui::testing::Harness();
    return harness->app().text_system();
}

// The editor only ever holds UTF-8: ill-formed bytes become U+FFFD, as loading makes them.
std::string well_formed(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t n = utf8::sequence_length(bytes, at); n != 0) {
            out.append(bytes.substr(at, n));
            at += n;
        } else {
            out.append(utf8::kReplacementText);
            at += utf8::ill_formed_length(bytes, at);
        }
    }
    return out;
}

// The text with a substring of itself put in place of a few of its characters, both chosen by the
// text: the kind of edit that typing, pasting and deleting make.
std::string edited(const std::string& text) {
    if (text.empty()) return "\n";
    const std::size_t hash = std::hash<std::string>{}(text);
    const auto boundary = [&](std::size_t at) {
        at = std::min(at, text.size());
        while (at > 0 && at < text.size() && utf8::is_continuation(text[at])) --at;
        return at;
    };
    const std::size_t at = boundary(hash % (text.size() + 1));
    const std::size_t end = boundary(at + (hash >> 16) % 24);
    const std::size_t from = boundary((hash >> 24) % text.size());
    const std::size_t to = boundary(from + (hash >> 40) % 24);
    return text.substr(0, at) + text.substr(from, to - from) + text.substr(end);
}

void check_blocks(const std::string& before, const std::string& after) {
    const markdown::ParsedSource parsed = markdown::parse_source(before);
    const markdown::ParsedSource fresh = markdown::parse_source(after);
    if (markdown::reparse_source(parsed, before, after).blocks != fresh.blocks) __builtin_trap();
    const auto change = quillora_desk::text::change_between(before, after);
    if (markdown::reparse_source(parsed, change, after).blocks != fresh.blocks) __builtin_trap();
}

// What the lines' previews keep from frame to frame, as one preview keeps it.
preview::PreviewState& preview_state() {
    static const auto state = std::make_shared<preview::PreviewState>();
    return *state;
}

void plan(const markdown::Spans& spans, const quillora_desk::theme::Theme& theme) {
    for (const float width : {96.f, 360.f, 900.f}) {
        const preview::BodyMetrics metrics{14.f, 4.f, &text_system(), width};
        (void)preview::render_line(preview_state(), spans, preview::LineStyle{}, theme, metrics,
                                   width);
    }
}

void colour(const markdown::Block::Code& code, const quillora_desk::theme::Theme& theme) {
    std::string text;
    for (const std::string& line : code.lines) text += (text.empty() ? "" : "\n") + line;
    std::size_t covered = 0;
    for (const ui::TextRun& run : preview::highlight(text, code.lang.value_or(""), theme)) {
        covered += run.len;
    }
    if (covered != text.size()) __builtin_trap();
}

void render(const markdown::Blocks& blocks) {
    static const quillora_desk::theme::Theme theme = quillora_desk::theme::Theme::light();
    for (const markdown::Block& block : blocks) {
        std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, markdown::Block::Heading>) {
                    plan(kind.spans, theme);
                } else if constexpr (std::is_same_v<Kind, markdown::Block::Paragraph> ||
                                     std::is_same_v<Kind, markdown::Block::Quote>) {
                    for (const markdown::Spans& line : kind.lines) plan(line, theme);
                } else if constexpr (std::is_same_v<Kind, markdown::Block::List>) {
                    for (const markdown::Spans& item : kind.items) plan(item, theme);
                } else if constexpr (std::is_same_v<Kind, markdown::Block::Table>) {
                    for (const markdown::Spans& cell : kind.header) plan(cell, theme);
                    for (const auto& row : kind.rows) {
                        for (const markdown::Spans& cell : row) plan(cell, theme);
                    }
                } else if constexpr (std::is_same_v<Kind, markdown::Block::Code>) {
                    colour(kind, theme);
                }
            },
            block.value());
    }
    // Two frames: what they kept is let go of.
    for (int frame = 0; frame < 2; ++frame) {
        preview_state().plans.next_frame();
        preview_state().formulas.next_frame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string before = well_formed({reinterpret_cast<const char*>(data), size});
    const std::string after = edited(before);
    check_blocks(before, after);
    render(markdown::parse_blocks(after));
    return 0;
}
