#pragma once

// Owning pointers for trees whose nodes own their children outright: copying one copies the
// whole subtree, moving never allocates, and equality compares the values pointed to.

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace morva_types::deep_box {

// A value made by `make` where it is wanted: a T built from it (in a Box, in a list's new element
// or in an optional) runs `make` in the T's own place, so the T that `make` returns is not moved
// there, as a T handed over would be.
template <class Make>
struct BuiltBy {
    Make make;

    operator std::invoke_result_t<Make&>() { return make(); }  // NOLINT(implicit)
};
template <class Make>
BuiltBy(Make) -> BuiltBy<Make>;

// An owning pointer that is never empty (except after being moved from) and copies deeply.
template <class T>
class Box {
  public:
    // By reference rather than by value: a value parameter would move a large node twice.
    Box(T&& value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT(implicit)
    Box(const T& value) : ptr_(std::make_unique<T>(value)) {}        // NOLINT(implicit)
    // The value made in the box's own allocation.
    template <class Make>
    Box(BuiltBy<Make> made) : ptr_(std::make_unique<T>(made)) {}  // NOLINT(implicit)
    // A moved-from box copies as a moved-from box rather than reading through its null pointer.
    Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    T& operator*() { return *ptr_; }
    const T& operator*() const { return *ptr_; }
    T* operator->() { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }
    T* get() { return ptr_.get(); }
    const T* get() const { return ptr_.get(); }

    friend bool operator==(const Box& a, const Box& b) {
        if (!a.ptr_ || !b.ptr_) return a.ptr_ == b.ptr_;
        return *a.ptr_ == *b.ptr_;
    }

  private:
    std::unique_ptr<T> ptr_;
};

// An owning pointer that may be empty and copies deeply: an optional child.
template <class T>
class OptBox {
  public:
    OptBox() = default;
    OptBox(std::nullopt_t) {}  // NOLINT(implicit)
    // By reference rather than by value, like Box.
    OptBox(T&& value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT(implicit)
    OptBox(const T& value) : ptr_(std::make_unique<T>(value)) {}        // NOLINT(implicit)
    template <class Make>
    OptBox(BuiltBy<Make> made) : ptr_(std::make_unique<T>(made)) {}  // NOLINT(implicit)
    OptBox(std::optional<T>&& value) {                               // NOLINT(implicit)
        if (value) ptr_ = std::make_unique<T>(std::move(*value));
    }
    OptBox(const std::optional<T>& value) {  // NOLINT(implicit)
        if (value) ptr_ = std::make_unique<T>(*value);
    }
    OptBox(Box<T> value) : ptr_(std::make_unique<T>(std::move(*value))) {}  // NOLINT(implicit)
    OptBox(const OptBox& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
    OptBox(OptBox&&) noexcept = default;
    OptBox& operator=(const OptBox& other) {
        if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
        return *this;
    }
    OptBox& operator=(OptBox&&) noexcept = default;
    ~OptBox() = default;

    explicit operator bool() const { return ptr_ != nullptr; }
    bool has_value() const { return ptr_ != nullptr; }
    T& operator*() { return *ptr_; }
    const T& operator*() const { return *ptr_; }
    T* operator->() { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }
    T* get() { return ptr_.get(); }
    const T* get() const { return ptr_.get(); }
    void reset() { ptr_.reset(); }
    T& emplace(T&& value) {
        ptr_ = std::make_unique<T>(std::move(value));
        return *ptr_;
    }
    T& emplace(const T& value) {
        ptr_ = std::make_unique<T>(value);
        return *ptr_;
    }
    // Moves the value out, leaving this empty.
    std::optional<T> take() {
        if (!ptr_) return std::nullopt;
        std::optional<T> out(std::move(*ptr_));
        ptr_.reset();
        return out;
    }

    friend bool operator==(const OptBox& a, const OptBox& b) {
        if (!a.ptr_ || !b.ptr_) return !a.ptr_ && !b.ptr_;
        return *a.ptr_ == *b.ptr_;
    }

  private:
    std::unique_ptr<T> ptr_;
};

}  // namespace morva_types::deep_box
