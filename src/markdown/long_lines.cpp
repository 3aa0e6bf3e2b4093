#include "src/markdown/long_lines.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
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
// Whether white space takes a cut depends on the four bytes before it.
bool takes_cut(std::string_view text, std::size_t space) {
    std::uint32_t before = 0;
    if (space >= 4) {
        // One load: copied byte by byte, the bytes would be read back as one word before their
        // stores had landed, which stalls every white space of the line.
        std::memcpy(&before, text.data() + space - 4, 4);
    } else {
        std::memcpy(&before, text.data(), space);
    }
    return ((before * 2654435761u) >> 16) % CUT_SPREAD == 0;
}

// The first place from `at` to `end` at which the white space there takes a cut, or reaches
// `most` (there any white space does).
std::optional<std::size_t> first_cut(std::string_view text, std::size_t at, std::size_t end,
                                     std::size_t most) {
    const auto cuts = [&](std::size_t space) { return space >= most || takes_cut(text, space); };
#if defined(__SSE2__)
    // Sixteen bytes at a time: prose has white space every few bytes.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; at + 16 <= end; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        auto found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab))));
        for (; found != 0; found &= found - 1) {
            const std::size_t at_space = at + static_cast<std::size_t>(__builtin_ctz(found));
            if (cuts(at_space)) return at_space;
        }
    }
#endif
    for (; at < end; ++at) {
        if ((text[at] == ' ' || text[at] == '\t') && cuts(at)) return at;
    }
    return std::nullopt;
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
        const std::size_t hard = byte_for(PIECE_MAX_BYTES + PIECE_MIN_BYTES);
        if (const auto space = first_cut(text, byte_for(PIECE_MIN_BYTES),
                                         std::min(text.size(), hard), byte_for(PIECE_MAX_BYTES))) {
            return *space + 1;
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
