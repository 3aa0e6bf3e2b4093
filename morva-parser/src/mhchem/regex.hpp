#pragma once

// The chemistry engine's regular expressions, on PCRE2: UTF-8 with Unicode classes, "$" only at
// the very end, and bounded matching (1,000,000 backtracking steps, plus depth and heap limits
// per match). Every failure of a match, the limits included, reads as no match, so a hostile
// input costs at most one bounded attempt and never an error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "morva-parser/src/mhchem/regex_coded.hpp"
#include "morva-parser/src/mhchem/regex_shape.hpp"

namespace morva_parser::mhchem::regex {

// The most capture groups any of the engine's expressions has.
inline constexpr std::size_t kMaxGroups = 6;

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - start; }
};

// One successful search: the whole match and the groups (absent when a group took no part).
struct Captures {
    Span whole;
    std::array<std::optional<Span>, kMaxGroups + 1> groups{};  // [0] unused

    std::optional<std::string_view> group(std::string_view subject, std::size_t n) const {
        if (n >= groups.size() || !groups[n]) return std::nullopt;
        return subject.substr(groups[n]->start, groups[n]->size());
    }
};

// The whole of a match and its first two groups, for callers that read no more.
struct LeadingMatch {
    Span whole;
    std::optional<Span> first;
    std::optional<Span> second;
};

class Regex {
  public:
    // Compiles an expression in PCRE2 syntax; the error text is the engine's own.
    static std::expected<Regex, std::string> compile(std::string_view pattern);
    // Compiles an expression of the built-in data, which must compile: one that does not is a
    // broken table, and the program ends.
    static Regex compile_built_in(std::string_view pattern);

    // An anchored expression is matched at first against only this much of a longer subject. A
    // machine tries its expressions at every step against all that remains of its input, and
    // one that looks far ahead without consuming (a long run that ends in a miss) would make
    // the run quadratic. So a hit or a miss found within the window is final; one that reached
    // its end (a partial match) is tried again on a window kWindowGrowth times as long, up to
    // the whole subject, and the bytes of those wider windows are added to `*looked` when it is
    // given, so that the caller can charge looking far ahead.
    static constexpr std::size_t kFirstWindow = 32;
    static constexpr std::size_t kWindowGrowth = 4;

    // The leftmost match in `subject` at or after `from`, or none (also when the match fails
    // at run time). `subject` must be valid UTF-8; the engine's own texts always are.
    std::optional<Captures> search(std::string_view subject, std::size_t from = 0,
                                   std::uint64_t* looked = nullptr) const;

    // The same as `search` from the start, with the whole match and the first two groups only.
    // Hand-matched shapes are answered here, without a call.
    std::optional<LeadingMatch> search_leading(std::string_view subject,
                                               std::uint64_t* looked = nullptr) const {
        if (shape_ != Shape::General) {
            const std::size_t length = match_by_hand(subject);
            if (length == kNoMatch) return std::nullopt;
            if (length != kEngineDecides) return LeadingMatch{{0, length}, {}, {}};
        }
        return search_leading_in_engine(subject, looked);
    }

    // A match that starts at the beginning of `subject`.
    std::optional<Captures> match_at_start(std::string_view subject,
                                           std::uint64_t* looked = nullptr) const {
        auto found = search(subject, 0, looked);
        if (found && found->whole.start != 0) return std::nullopt;
        return found;
    }

    std::uint32_t capture_count() const { return capture_count_; }

    // Whether the expression has a hand-matched shape. Then hand_length answers first, as
    // search_leading does: the match's length at the start of `subject`, kCodedNoMatch, or
    // kCodedAskEngine where only the engine can tell.
    bool matched_by_hand() const { return shape_ != Shape::General; }
    std::size_t hand_length(std::string_view subject) const { return match_by_hand(subject); }

    // The bytes that a match in a text that is not empty can start with (bit b of word b / 64),
    // when that is known: from the engine, or from a hand-matched shape ("^$" has none).
    using ByteSet = std::array<std::uint64_t, 4>;
    std::optional<ByteSet> first_bytes() const {
        if (has_first_bytes_) return first_bytes_;
        return shape_first_bytes_;
    }

  private:
    struct Code;
    // For a hand-matched shape, the length of the match at the start of `subject`, kNoMatch, or
    // kEngineDecides when the answer depends on what only the engine knows.
    static constexpr std::size_t kNoMatch = kCodedNoMatch;
    static constexpr std::size_t kEngineDecides = kCodedAskEngine;
    std::size_t match_by_hand(std::string_view subject) const {
        const auto member = [&](std::size_t i) {
            const auto byte = static_cast<unsigned char>(subject[i]);
            return byte < 0x80 ? ascii_members_[byte] : std::uint8_t{kAskEngine};
        };
        switch (shape_) {
            case Shape::General:
                return kEngineDecides;
            case Shape::Coded: {
                const std::size_t length = coded_(subject);
                // Beyond the first window the engine counts what it looks at (kFirstWindow).
                const bool far = subject.size() > kFirstWindow && length != kNoMatch &&
                                 length + kCodedReach > kFirstWindow;
                return far ? kEngineDecides : length;
            }
            case Shape::EmptyOnly:
                return subject.empty() ? 0 : kNoMatch;
            case Shape::OneChar: {
                if (subject.empty()) return kNoMatch;
                const std::uint8_t first = member(0);
                if (first == kAskEngine) return kEngineDecides;
                return first == kMember ? 1 : kNoMatch;
            }
            case Shape::CharRun: {
                // Only ASCII characters are members, so the run ends at the first other byte.
                std::size_t length = 0;
                while (length < subject.size() && member(length) == kMember) ++length;
                if (length < subject.size() && static_cast<unsigned char>(subject[length]) < 0x80 &&
                    member(length) == kAskEngine) {
                    return kEngineDecides;
                }
                return length > 0 ? length : kNoMatch;
            }
            case Shape::ClassLoop: {
                std::size_t length = 0;
                while (length < subject.size() && member(length) == kMember) ++length;
                if (length < subject.size()) {
                    // Beyond ASCII, a member of the class; a byte that may start an alternative.
                    const auto byte = static_cast<unsigned char>(subject[length]);
                    if (byte >= 0x80 || member(length) == kAskEngine ||
                        (first_bytes_[byte >> 6] >> (byte & 63)) & 1) {
                        return kEngineDecides;
                    }
                }
                return length > 0 ? length : kNoMatch;
            }
        }
        return kEngineDecides;
    }
    std::optional<LeadingMatch> search_leading_in_engine(std::string_view subject,
                                                         std::uint64_t* looked) const;
    // Looks for a match: -1 for none; 0 for one matched by hand, ending at `hand_end`; else the
    // engine's count of groups set, with the offsets in the thread's match data.
    int find(std::string_view subject, std::size_t from, std::size_t& hand_end,
             std::uint64_t* looked) const;
    // The engine's answer for an anchored match, in growing windows (see kFirstWindow).
    int match_in_windows(std::string_view subject, std::uint64_t* looked) const;
    // Whether the byte every match holds may be found at or after `from`.
    bool required_byte_may_follow(std::string_view subject, std::size_t from) const;
    void learn_ascii_members(std::string_view pattern);
    // Before it matches, the engine looks for the expression's required byte through the whole
    // rest of the subject, unbounded in its compiled form. An anchored expression fails at once
    // where the input does not fit, so that search is nearly all of the cost of a miss on a
    // long input, and a machine makes one at every step: matching code compiled without the
    // searches at the start of a match spares it. The tests of first bytes, least length and a
    // nearby required byte in `find` stand in for them.
    void match_without_start_searches(std::string_view pattern);

    // What match_by_hand reads comes first, so that a coded shape is answered from one cache
    // line of the expression.
    Shape shape_ = Shape::General;
    CodedMatcher coded_ = nullptr;  // for Shape::Coded
    // For a hand-matched shape, what the engine answers for each ASCII character alone:
    // kNotMember, kMember, or kAskEngine where the answer may depend on what follows.
    enum : std::uint8_t { kNotMember, kMember, kAskEngine };
    std::array<std::uint8_t, 128> ascii_members_{};
    std::shared_ptr<const Code> code_;
    std::uint32_t capture_count_ = 0;
    std::optional<ByteSet> shape_first_bytes_;
    // A byte that every match contains, when the engine names one: a text without it is
    // passed over without a call into the engine.
    std::optional<char> required_byte_;
    // What a match must start with, when the engine can tell: a cheap test that spares the
    // call into the engine for the many transitions whose first character is wrong.
    std::size_t min_length_ = 0;
    bool anchored_ = false;
    bool has_first_bytes_ = false;
    std::array<std::uint64_t, 4> first_bytes_{};
};

// Rewrites the JavaScript escapes "\uXXXX" of the published expressions into PCRE2's "\x{XXXX}";
// every other escape is kept as written.
std::string from_javascript_syntax(std::string_view source);

}  // namespace morva_parser::mhchem::regex
