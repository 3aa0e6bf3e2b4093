#pragma once
// Fingerprints of elements: 64-bit digests of everything that a subtree's layout depends on (its
// kinds, styles, texts and the text style it inherits). A frame whose subtree has the fingerprint
// of the previous frame's subtree at the same place takes that subtree's layout over instead of
// computing it again.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "ui/src/style.hpp"
#include "ui/src/text_system.hpp"

namespace ui::detail {

struct ElementData;

// Texts longer than this are named by their digest (made once a frame, for the fingerprint and
// every measurement alike) rather than hashed or compared whole.
inline constexpr std::size_t kDigestedTextSize = 4096;

class Fingerprint {
  public:
    explicit Fingerprint(std::uint64_t seed = 0x6a09e667f3bcc909ULL) : h_(seed) {}

    Fingerprint& add(std::uint64_t v) {
        // A multiply-xorshift round: cheap, and every input bit reaches every output bit.
        h_ = (h_ ^ v) * 0x9fb21c651e98df25ULL;
        h_ ^= h_ >> 29;
        return *this;
    }
    // Two 32-bit halves in one round.
    Fingerprint& add(std::uint32_t low, std::uint32_t high) {
        return add(static_cast<std::uint64_t>(high) << 32 | low);
    }
    Fingerprint& add(float v) { return add(bits(v), 0x7f4a7c15u); }
    Fingerprint& add(float a, float b) { return add(bits(a), bits(b)); }
    Fingerprint& add(std::string_view s);
    // Everything of the runs that painting a text in them reads.
    Fingerprint& add(std::span<const TextRun> runs);
    Fingerprint& add(Length l) { return add(bits(l.value), static_cast<std::uint32_t>(l.kind)); }
    Fingerprint& add(Hsla c) { return add(c.h, c.s).add(c.l, c.a); }
    Fingerprint& add(const Edges<float>& e) { return add(e.top, e.right).add(e.bottom, e.left); }
    Fingerprint& add(const Edges<Length>& e) {
        return add(e.top).add(e.right).add(e.bottom).add(e.left);
    }
    template <class E>
    requires std::is_enum_v<E> Fingerprint& add(E e) { return add(static_cast<std::uint64_t>(e)); }
    template <class T>
    Fingerprint& add(const std::optional<T>& v) {
        if (!v) return add(std::uint64_t{0x5eed});
        return add(std::uint64_t{1}).add(*v);
    }

    [[nodiscard]] std::uint64_t value() const { return h_; }

    [[nodiscard]] static std::uint32_t bits(float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }

  private:
    std::uint64_t h_;
};

// The text properties an element sets, over the fingerprint of those it inherits.
[[nodiscard]] std::uint64_t text_refinement_fingerprint(std::uint64_t inherited,
                                                        const TextStyleRefinement& r);

// The element's own part: kind, style, text, runs and anchoring, without its children. A long
// text's digest is made here, in the element's state.
[[nodiscard]] Fingerprint own_fingerprint(ElementData& n);

}  // namespace ui::detail
