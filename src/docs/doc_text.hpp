// The text of a document, shared by the copies of the document: taking the documents for a save
// costs a reference count each, not a copy of their texts, however large the store.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quillora_desk::docs {

class DocText {
  public:
    DocText();
    DocText(std::string text);  // NOLINT: a text is made from a string wherever one is given
    DocText(std::string_view text) : DocText(std::string(text)) {}
    DocText(const char* text) : DocText(std::string(text)) {}

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    operator std::string_view() const { return *text_; }
    const std::string* operator->() const { return text_.get(); }

    // Changes the text by `edit(std::string&)`: in place while no copy shares it, so that a
    // keystroke costs what it changes; else on a copy of its own first, so that the copies
    // (a save reading it on another thread) keep what they saw.
    template <class Edit>
    void edit(Edit&& edit) {
        std::forward<Edit>(edit)(own());
        stamp_ = next_stamp();
    }

    // The same for every copy of one text, and new with every text and every edit: texts with
    // equal stamps are equal, so that what a save wrote is known unchanged without reading it.
    std::uint64_t stamp() const { return stamp_; }

    friend bool operator==(const DocText& a, const DocText& b) {
        return a.stamp_ == b.stamp_ || a.str() == b.str();
    }
    friend bool operator==(const DocText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const DocText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const DocText& a, const char* b) { return a.str() == b; }

  private:
    // The string, no longer shared with any copy.
    std::string& own();
    static std::uint64_t next_stamp();

    std::shared_ptr<std::string> text_;
    std::uint64_t stamp_ = 0;
};

std::ostream& operator<<(std::ostream& out, const DocText& text);

}  // namespace quillora_desk::docs
