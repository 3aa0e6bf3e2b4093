#include "src/markdown/long_lines.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::markdown {

namespace {

// One in this many of the places where a cut may fall takes it: in prose a few thousand words
// apart, far more than a piece's least length, so that after an edit the cuts of the new text
// meet those of the old at the first place that takes one.
constexpr std::uint32_t CUT_SPREAD = 1024;

// Whether a piece may end after the white space at `at` in `text`: by the eight bytes before it.
bool cut_falls_after(std::string_view text, std::size_t at) {
    std::uint32_t digest = 2166136261u;
    for (std::size_t i = at >= 8 ? at - 8 : 0; i <= at; ++i) {
        digest = (digest ^ static_cast<unsigned char>(text[i])) * 16777619u;
    }
    return (digest >> 16) % CUT_SPREAD == 0;
}

bool splits(const Span& span) {
    return span.kind != Span::Math && span.kind != Span::Image;
}

std::size_t line_bytes(const Spans& spans) {
    std::size_t bytes = 0;
    for (const Span& span : spans) bytes += span.text.size();
    return bytes;
}

class Cutter {
  public:
    std::vector<Spans> run(Spans spans) {
        for (Span& span : spans) {
            if (!splits(span)) {
                take_whole(std::move(span));
                continue;
            }
            cut_span(span);
        }
        if (!piece_.empty()) pieces_.push_back(std::move(piece_));
        return std::move(pieces_);
    }

  private:
    void take_whole(Span span) {
        bytes_ += span.text.size();
        piece_.push_back(std::move(span));
        if (bytes_ >= PIECE_MAX_BYTES) end_piece();
    }

    // Puts the span's text into pieces, cutting after white space where a cut falls.
    void cut_span(const Span& span) {
        const std::string_view text = span.text;
        std::size_t from = 0;
        while (true) {
            const std::optional<std::size_t> cut = next_cut(text, from);
            if (!cut) break;
            piece_.push_back(
                Span{span.kind, std::string(text.substr(from, *cut - from)), span.url});
            end_piece();
            from = *cut;
        }
        if (from < text.size()) {
            bytes_ += text.size() - from;
            piece_.push_back(Span{span.kind, std::string(text.substr(from)), span.url});
        }
    }

    // Where in `text` the piece that holds bytes_ bytes and then text[from, …) ends, if it does.
    std::optional<std::size_t> next_cut(std::string_view text, std::size_t from) const {
        // From the first byte at which the piece would hold PIECE_MIN_BYTES on.
        const std::size_t have = bytes_;
        const auto length_at = [&](std::size_t at) { return have + at + 1 - from; };
        std::size_t at = from + (PIECE_MIN_BYTES > have ? PIECE_MIN_BYTES - have : 0);
        if (at > 0) --at;
        at = std::max(at, from);
        for (; at < text.size(); ++at) {
            at = text.find_first_of(" \t", at);
            const std::size_t limit = PIECE_MAX_BYTES + PIECE_MIN_BYTES;
            if (at == std::string_view::npos || length_at(at) >= limit) {
                // Nothing to cut after within reach: between two characters.
                std::size_t hard = from + (limit > have ? limit - have : 1) - 1;
                if (hard >= text.size()) return std::nullopt;
                while (hard + 1 < text.size() && morva_types::utf8::is_continuation(
                                                     static_cast<unsigned char>(text[hard + 1]))) {
                    ++hard;
                }
                return hard + 1;
            }
            if (length_at(at) >= PIECE_MAX_BYTES || cut_falls_after(text, at)) return at + 1;
        }
        return std::nullopt;
    }

    void end_piece() {
        pieces_.push_back(std::move(piece_));
        piece_.clear();
        bytes_ = 0;
    }

    std::vector<Spans> pieces_;
    Spans piece_;
    std::size_t bytes_ = 0;  // in the piece so far
};

}  // namespace

std::vector<Spans> cut_long_line(Spans spans) {
    if (line_bytes(spans) <= LONG_LINE_BYTES) {
        std::vector<Spans> whole;
        whole.push_back(std::move(spans));
        return whole;
    }
    return Cutter().run(std::move(spans));
}

}  // namespace quillora_desk::markdown
