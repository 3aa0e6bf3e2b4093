// The text of a document, shared by the copies of the document: taking the documents for a save
// costs a reference count each, not a copy of their texts, however large the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace quillora_desk::docs {

class DocText {
  public:
    DocText();
    // Not explicit: a document's text is given as a string wherever one is made.
    DocText(std::string text);
    DocText(std::string_view text) : DocText(std::string(text)) {}
    DocText(const char* text) : DocText(std::string(text)) {}
    // A writer's text, followed: while this is the only other hold on it, the writer goes on
    // editing it in place, and this sees the edits (the active document follows the editor's
    // text so, rather than copying each edit into a text of its own). The writer knows it by
    // `token`, which copies do not take: a copy is an ordinary hold, which makes the writer's
    // next edit go into a string of its own, so that the copy keeps what it saw.
    static DocText following(std::shared_ptr<const std::string> text,
                             std::shared_ptr<const void> token);

    // The same text and stamp in a string of its own, which no writer edits.
    DocText own_copy() const;

    DocText(const DocText& other) : text_(other.text_), stamp_(other.stamp_) {}
    DocText(DocText&&) noexcept = default;
    DocText& operator=(const DocText& other);
    DocText& operator=(DocText&&) noexcept = default;

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    operator std::string_view() const { return *text_; }
    const std::string* operator->() const { return text_.get(); }

    // Replaces bytes [offset, offset + removed) with `inserted` (both within the text): in place
    // while no copy shares the text, so that a keystroke costs what it changes; else into a
    // string of its own, so that the copies (a save reading it on another thread) keep what
    // they saw.
    void replace(std::size_t offset, std::size_t removed, std::string_view inserted);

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
    static std::uint64_t next_stamp();

    std::shared_ptr<std::string> text_;
    std::uint64_t stamp_ = 0;
    // Held while text_ is a writer's that this follows; let go with that text.
    std::shared_ptr<const void> follow_token_;
};

std::ostream& operator<<(std::ostream& out, const DocText& text);

}  // namespace quillora_desk::docs
