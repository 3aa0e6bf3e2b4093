#include "src/markdown/long_lines.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::markdown {

namespace {

// One in this many of the places where a cut may fall takes it: in prose a thousand words or so
// apart, far more than a piece's least length, so that after an edit the cuts of the new text
// meet those of the old at the first place that takes one.
constexpr std::uint32_t CUT_SPREAD = 1024;
// Whether white space takes a cut depends on the word before it, digested as it is read.
constexpr std::uint32_t DIGEST_BASIS = 2166136261u;
constexpr std::uint32_t DIGEST_PRIME = 16777619u;
// Reading starts this far before a piece's least length, so that the word there is read whole.
constexpr std::size_t WORD_LOOKBACK = 64;

bool takes_cut(std::uint32_t word_digest) {
    return (word_digest >> 16) % CUT_SPREAD == 0;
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
        // The byte of `text` with which the piece would run `length` bytes.
        const auto byte_for = [&](std::size_t length) {
            return length > bytes_ ? from + length - bytes_ - 1 : from;
        };
        const std::size_t least = byte_for(PIECE_MIN_BYTES);
        const std::size_t most = byte_for(PIECE_MAX_BYTES);
        const std::size_t hard = byte_for(PIECE_MAX_BYTES + PIECE_MIN_BYTES);
        const std::size_t end = std::min(text.size(), hard);
        std::uint32_t digest = DIGEST_BASIS;
        for (std::size_t at = least > from + WORD_LOOKBACK ? least - WORD_LOOKBACK : from; at < end;
             ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if (byte != ' ' && byte != '\t') {
                digest = (digest ^ byte) * DIGEST_PRIME;
                continue;
            }
            if (at >= least && (at >= most || takes_cut(digest))) return at + 1;
            digest = DIGEST_BASIS;
        }
        if (hard >= text.size()) return std::nullopt;
        // Nothing to cut after within reach: between two characters.
        std::size_t last = hard;
        while (last + 1 < text.size() &&
               morva_types::utf8::is_continuation(static_cast<unsigned char>(text[last + 1]))) {
            ++last;
        }
        return last + 1;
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
