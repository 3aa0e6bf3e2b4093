#include "src/preview/row_words.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "src/base/text.hpp"

namespace quillora_desk::preview {

using markdown::Span;
using markdown::Spans;

bool is_break_space(char c) {
    return c == ' ' || c == '\t';
}

namespace {

bool is_object(const Span& span) {
    return span.kind == Span::Math || span.kind == Span::Image;
}

// A formula or an image stands in the line's text as a letter: it stays with the letters and
// the punctuation that touch it, as a word does, and a line may break between it and a Chinese
// or Japanese character, as between two of those.
constexpr char OBJECT_STAND_IN = 'x';

// The line's text as the breaking rules see it, and where each span starts in it.
struct LineText {
    std::string text;
    std::vector<std::size_t> starts;
};

LineText line_text(const Spans& spans) {
    LineText line;
    line.starts.reserve(spans.size());
    for (const Span& span : spans) {
        line.starts.push_back(line.text.size());
        if (is_object(span)) {
            line.text += OBJECT_STAND_IN;
        } else {
            line.text += span.text;
        }
    }
    return line;
}

// Where words start: where the rules allow a break, except before white space (which stays
// with what it follows, so that no line starts with it) and within the line's indentation.
std::vector<std::size_t> word_starts(std::string_view text) {
    std::vector<std::size_t> starts = text::line_breaks(text);
    std::size_t indent = 0;
    while (indent < text.size() && is_break_space(text[indent])) ++indent;
    std::erase_if(starts, [&](std::size_t at) { return at <= indent || is_break_space(text[at]); });
    return starts;
}

class WordCutter {
  public:
    explicit WordCutter(std::vector<std::size_t> starts) : starts_(std::move(starts)) {}

    // The span that starts at `at` in the line's text.
    void add(const Span& span, std::size_t at) {
        if (next_ < starts_.size() && starts_[next_] == at) {
            start_word();
            ++next_;
        }
        if (is_object(span)) {
            words_.back().push_back(span);
            return;
        }
        const std::string_view text = span.text;
        std::size_t from = 0;
        while (next_ < starts_.size() && starts_[next_] < at + text.size()) {
            const std::size_t cut = starts_[next_++] - at;
            if (cut > from) words_.back().push_back(sub_span(span, text.substr(from, cut - from)));
            start_word();
            from = cut;
        }
        if (from < text.size()) words_.back().push_back(sub_span(span, text.substr(from)));
    }

    std::vector<Spans> finish() {
        if (words_.back().empty()) words_.pop_back();
        return std::move(words_);
    }

  private:
    static Span sub_span(const Span& of, std::string_view text) {
        return Span{of.kind, std::string(text), of.url};
    }

    void start_word() {
        if (!words_.back().empty()) words_.emplace_back();
    }

    std::vector<std::size_t> starts_;
    std::size_t next_ = 0;
    std::vector<Spans> words_ = std::vector<Spans>(1);
};

}  // namespace

std::vector<Spans> cut_into_words(const Spans& spans) {
    const LineText line = line_text(spans);
    WordCutter cutter(word_starts(line.text));
    for (std::size_t i = 0; i < spans.size(); ++i) cutter.add(spans[i], line.starts[i]);
    return cutter.finish();
}

}  // namespace quillora_desk::preview
