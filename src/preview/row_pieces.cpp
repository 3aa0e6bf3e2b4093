#include "src/preview/row_pieces.hpp"

#include <string_view>
#include <utility>

namespace quillora_desk::preview {

using markdown::Span;
using markdown::Spans;

bool is_break_space(char c) {
    return c == ' ' || c == '\t';
}

namespace {

class PieceCutter {
  public:
    void add(const Span& span) {
        if (span.kind == Span::Math || span.kind == Span::Image) {
            start_word();
            piece_.push_back(span);
            cut_from_ = nullptr;
            return;
        }
        std::string_view text = span.text;
        while (!text.empty()) {
            const bool space = is_break_space(text.front());
            std::size_t n = 1;
            while (n < text.size() && is_break_space(text[n]) == space) ++n;
            if (space) {
                // White space before the line's first word is its indentation, kept with it.
                spaced_ = seen_word_;
            } else {
                start_word();
            }
            append(span, text.substr(0, n));
            text.remove_prefix(n);
        }
    }

    std::vector<Spans> finish() {
        if (!piece_.empty()) pieces_.push_back(std::move(piece_));
        return std::move(pieces_);
    }

  private:
    // A word after white space begins the next piece.
    void start_word() {
        if (spaced_) {
            pieces_.push_back(std::move(piece_));
            piece_.clear();
            cut_from_ = nullptr;
            spaced_ = false;
        }
        seen_word_ = true;
    }

    // Consecutive cuts of one span stay one span of the piece.
    void append(const Span& from, std::string_view text) {
        if (cut_from_ == &from) {
            piece_.back().text += text;
            return;
        }
        piece_.push_back(Span{from.kind, std::string(text), from.url});
        cut_from_ = &from;
    }

    std::vector<Spans> pieces_;
    Spans piece_;
    const Span* cut_from_ = nullptr;  // the span the piece's last span was cut from
    bool seen_word_ = false;          // a word or formula came before on the line
    bool spaced_ = false;             // white space follows the piece's last word
};

}  // namespace

std::vector<Spans> cut_into_pieces(const Spans& spans) {
    PieceCutter cutter;
    for (const Span& span : spans) cutter.add(span);
    return cutter.finish();
}

}  // namespace quillora_desk::preview
