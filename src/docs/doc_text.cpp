#include "src/docs/doc_text.hpp"

#include <atomic>
#include <ostream>

namespace quillora_desk::docs {

// Every empty text shares one string, and the stamp 0.
static const std::shared_ptr<std::string>& empty_text() {
    static const std::shared_ptr<std::string> empty = std::make_shared<std::string>();
    return empty;
}

DocText::DocText() : text_(empty_text()) {}

DocText::DocText(std::string text) {
    if (text.empty()) {
        text_ = empty_text();
        return;
    }
    text_ = std::make_shared<std::string>(std::move(text));
    stamp_ = next_stamp();
}

DocText DocText::following(std::shared_ptr<const std::string> text,
                           std::shared_ptr<const void> token) {
    DocText out;
    // Every holder reads it only; while others hold it, replace writes a string of its own, and
    // once the writer has let go, the string is this one's alone to edit.
    out.text_ = std::const_pointer_cast<std::string>(std::move(text));
    out.stamp_ = next_stamp();
    out.follow_token_ = std::move(token);
    return out;
}

DocText DocText::own_copy() const {
    DocText out(str());
    out.stamp_ = stamp_;
    return out;
}

DocText& DocText::operator=(const DocText& other) {
    text_ = other.text_;
    stamp_ = other.stamp_;
    follow_token_.reset();
    return *this;
}

void DocText::replace(std::size_t offset, std::size_t removed, std::string_view inserted) {
    follow_token_.reset();
    if (text_.use_count() == 1) {
        // The copy that was let go of last may have been read on another thread: what it read
        // comes before what is written now.
        std::atomic_thread_fence(std::memory_order_acquire);
        text_->replace(offset, removed, inserted);
    } else {
        const std::string_view old = *text_;
        auto fresh = std::make_shared<std::string>();
        fresh->reserve(old.size() - removed + inserted.size());
        fresh->append(old.substr(0, offset)).append(inserted).append(old.substr(offset + removed));
        text_ = std::move(fresh);
    }
    stamp_ = next_stamp();
}

std::uint64_t DocText::next_stamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::ostream& operator<<(std::ostream& out, const DocText& text) {
    return out << text.str();
}

}  // namespace quillora_desk::docs
