#pragma once

// The text of a leaf of the parse tree: a symbol's name ("x", "\alpha", "+") or a character.
// Every node is moved several times while its tree is built (into its list, as the list grows,
// into a script's box), and a std::string's move copies its bytes through a library call. A
// text of up to kInlineBytes bytes, which leaves nearly always are, sits in the object itself
// and moves as a copy of its three words; a longer one lives on the heap and moves by pointer.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "morva-parser/src/node_tally.hpp"

namespace morva_parser::parse_node {

class NodeText {
  public:
    static constexpr std::size_t kInlineBytes = 22;
    static_assert(kInlineBytes == node_tally::kBoundedTextBytes);

    NodeText() noexcept { set_empty(); }
    NodeText(std::string_view text) { assign(text); }  // NOLINT: implicit, as std::string's
    NodeText(const char* text) : NodeText(std::string_view(text)) {}         // NOLINT: implicit
    NodeText(const std::string& text) : NodeText(std::string_view(text)) {}  // NOLINT: implicit

    NodeText(const NodeText& other) {
        if (other.on_heap()) {
            assign(other.view());
        } else {
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        }
    }
    NodeText(NodeText&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.set_empty();
    }
    NodeText& operator=(const NodeText& other) {
        if (this != &other) {
            NodeText copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    NodeText& operator=(NodeText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.set_empty();
        }
        return *this;
    }
    NodeText& operator=(std::string_view text) {
        NodeText copy(text);
        return *this = std::move(copy);
    }
    NodeText& operator=(const char* text) { return *this = std::string_view(text); }
    NodeText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ~NodeText() { release(); }

    std::string_view view() const noexcept {
        if (on_heap()) return {heap_data(), heap_size()};
        return {bytes_, static_cast<std::size_t>(bytes_[kTagByte])};
    }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }
    char operator[](std::size_t i) const noexcept { return view()[i]; }
    bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
    std::string_view substr(std::size_t pos, std::size_t count = std::string_view::npos) const {
        return view().substr(pos, count);
    }
    std::size_t find(std::string_view part, std::size_t pos = 0) const noexcept {
        return view().find(part, pos);
    }
    auto begin() const noexcept { return view().begin(); }
    auto end() const noexcept { return view().end(); }

    friend bool operator==(const NodeText& a, const NodeText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const NodeText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const NodeText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const NodeText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::string operator+(const NodeText& a, const NodeText& b) {
        std::string joined(a.view());
        joined += b.view();
        return joined;
    }

  private:
    // The last byte tells the two forms apart: the length of an inline text, or kHeapTag.
    static constexpr std::size_t kTagByte = kInlineBytes + 1;
    static constexpr char kHeapTag = static_cast<char>(0x7F);

    bool on_heap() const noexcept { return bytes_[kTagByte] == kHeapTag; }
    void set_empty() noexcept {
        bytes_[0] = '\0';
        bytes_[kTagByte] = 0;
    }
    char* heap_data() const noexcept {
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    std::size_t heap_size() const noexcept {
        std::size_t n;
        std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
        return n;
    }
    void assign(std::string_view text) {
        // One character, a symbol's text nearly always, before the general copy.
        if (text.size() == 1) {
            bytes_[0] = text[0];
            bytes_[1] = '\0';
            bytes_[kTagByte] = 1;
            return;
        }
        if (text.size() <= kInlineBytes) {
            copy_short(text.data(), text.size());
            bytes_[text.size()] = '\0';
            bytes_[kTagByte] = static_cast<char>(text.size());
            return;
        }
        // A long text weighs more than the tally of nodes bounds.
        ++node_tally::tally.unbounded;
        char* p = new char[text.size() + 1];
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = '\0';
        const std::size_t n = text.size();
        std::memcpy(bytes_, &p, sizeof p);
        std::memcpy(bytes_ + sizeof p, &n, sizeof n);
        bytes_[kTagByte] = kHeapTag;
    }
    // Copies n <= kInlineBytes bytes to the front in at most two fixed-size copies that may
    // overlap, which compile to plain moves where a copy of variable length calls the library.
    void copy_short(const char* from, std::size_t n) noexcept {
        if (n >= 8) {
            if (n > 16)
                copy_pair<16>(from, n);
            else
                copy_pair<8>(from, n);
        } else if (n >= 4) {
            copy_pair<4>(from, n);
        } else if (n > 0) {
            bytes_[0] = from[0];
            bytes_[n / 2] = from[n / 2];
            bytes_[n - 1] = from[n - 1];
        }
    }
    template <std::size_t Chunk>
    void copy_pair(const char* from, std::size_t n) noexcept {
        char head[Chunk];
        char tail[Chunk];
        std::memcpy(head, from, Chunk);
        std::memcpy(tail, from + n - Chunk, Chunk);
        std::memcpy(bytes_, head, Chunk);
        std::memcpy(bytes_ + n - Chunk, tail, Chunk);
    }
    void release() noexcept {
        if (on_heap()) delete[] heap_data();
    }

    char bytes_[kInlineBytes + 2];
};

static_assert(sizeof(NodeText) == 24);

}  // namespace morva_parser::parse_node
