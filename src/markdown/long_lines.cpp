#include "src/markdown/long_lines.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::markdown {

namespace {

// One in sixteen of the places where a cut may fall after PIECE_MIN_BYTES takes it: pieces end
// a few words after that length.
constexpr std::uint32_t CUT_SPREAD = 16;

bool is_cut_space(char c) {
    return c == ' ' || c == '\t';
}

// Whether a piece may end after the white space at `at` in `text`: by the eight bytes before it.
bool cut_falls_after(std::string_view text, std::size_t at) {
    std::uint32_t digest = 2166136261u;
    for (std::size_t i = at >= 8 ? at - 8 : 0; i <= at; ++i) {
        digest = (digest ^ static_cast<unsigned char>(text[i])) * 16777619u;
    }
    return (digest >> 8) % CUT_SPREAD == 0;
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
        for (std::size_t at = 0; at < text.size(); ++at) {
            const std::size_t length = bytes_ + at + 1 - from;
            bool cut = false;
            if (length >= PIECE_MIN_BYTES && is_cut_space(text[at])) {
                cut = length >= PIECE_MAX_BYTES || cut_falls_after(text, at);
            } else if (length >= PIECE_MAX_BYTES + PIECE_MIN_BYTES) {
                // Nothing to cut after: between two characters.
                cut = at + 1 == text.size() ||
                      !morva_types::utf8::is_continuation(static_cast<unsigned char>(text[at + 1]));
            }
            if (!cut) continue;
            piece_.push_back(
                Span{span.kind, std::string(text.substr(from, at + 1 - from)), span.url});
            end_piece();
            from = at + 1;
        }
        if (from < text.size()) {
            bytes_ += text.size() - from;
            piece_.push_back(Span{span.kind, std::string(text.substr(from)), span.url});
        }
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
