#include "morva-parser/src/mhchem/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <fmt/core.h>
#include <pcre2.h>

#include <algorithm>
#include <utility>

#include "morva-types/src/fatal.hpp"

namespace morva_parser::mhchem::regex {

namespace {

constexpr std::uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY;
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;

constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

// The limits of every match, and the stack of the compiled (JIT) matcher, one per thread
// because the stack is written while matching.
pcre2_match_context* limits_context() {
    struct Holder {
        pcre2_match_context* context = pcre2_match_context_create(nullptr);
        pcre2_jit_stack* stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        Holder() {
            if (!context) morva_types::morva_fatal("no memory for a PCRE2 match context");
            pcre2_set_match_limit(context, kMatchLimit);
            pcre2_set_depth_limit(context, kDepthLimit);
            pcre2_set_heap_limit(context, kHeapLimitKiB);
            if (stack) pcre2_jit_stack_assign(context, nullptr, stack);
        }
        ~Holder() {
            pcre2_match_context_free(context);
            pcre2_jit_stack_free(stack);
        }
    };
    thread_local Holder holder;
    return holder.context;
}

// Reused by every match of a thread; results are copied out before the next match.
pcre2_match_data* thread_match_data() {
    struct Holder {
        pcre2_match_data* data = pcre2_match_data_create(kMaxGroups + 1, nullptr);
        ~Holder() { pcre2_match_data_free(data); }
    };
    thread_local Holder holder;
    if (!holder.data) morva_types::morva_fatal("no memory for PCRE2 match data");
    return holder.data;
}

pcre2_code* compile_code(std::string_view pattern, std::string& error,
                         std::uint32_t extra_options = 0) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      kCompileOptions | extra_options, &code, &offset, nullptr);
    if (!compiled) {
        PCRE2_UCHAR buffer[256];
        const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
        error.assign(reinterpret_cast<const char*>(buffer), n > 0 ? n : 0);
        error += " at offset " + std::to_string(offset);
    }
    return compiled;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

struct Regex::Code {
    pcre2_code* code = nullptr;
    bool jit = false;      // compiled to machine code: matched through the engine's fast entry
    bool partial = false;  // takes partial matches, so that it can be matched in windows
    ~Code() { pcre2_code_free(code); }

    int match(std::string_view subject, std::size_t from, pcre2_match_data* data,
              std::uint32_t options = 0) const {
        const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
        if (jit) {
            return pcre2_jit_match(code, text, subject.size(), from, options, data,
                                   limits_context());
        }
        return pcre2_match(code, text, subject.size(), from, options | PCRE2_NO_UTF_CHECK, data,
                           limits_context());
    }
};

std::expected<Regex, std::string> Regex::compile(std::string_view pattern) {
    std::string error;
    pcre2_code* compiled = compile_code(pattern, error);
    if (!compiled) return std::unexpected(error);
    // Matching through compiled machine code costs a fraction of the interpreter's set-up on
    // every call; where the engine has no JIT the interpreter runs, with the same results.
    const bool jit = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
    Regex regex;
    auto holder = std::make_shared<Code>();
    holder->code = compiled;
    holder->jit = jit;
    regex.code_ = holder;
    pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &regex.capture_count_);
    if (regex.capture_count_ > kMaxGroups) return std::unexpected("too many capture groups");

    std::uint32_t min_length = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_MINLENGTH, &min_length);
    regex.min_length_ = min_length;  // in characters, so at least as many bytes
    std::uint32_t options = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_ALLOPTIONS, &options);
    regex.anchored_ = (options & PCRE2_ANCHORED) != 0;

    // The engine reports the possible first bytes of unanchored expressions only; for one that
    // is anchored by a leading "^", the same expression without it tells them.
    if (regex.anchored_ && pattern.starts_with('^')) {
        std::string ignored;
        pcre2_code* loose = compile_code(pattern.substr(1), ignored);
        if (loose) {
            std::uint32_t type = 0;
            pcre2_pattern_info(loose, PCRE2_INFO_FIRSTCODETYPE, &type);
            if (type == 1) {
                std::uint32_t unit = 0;
                pcre2_pattern_info(loose, PCRE2_INFO_FIRSTCODEUNIT, &unit);
                regex.first_bytes_[(unit & 0xFF) >> 6] |= std::uint64_t{1} << (unit & 63);
                regex.has_first_bytes_ = true;
            } else {
                const std::uint8_t* bitmap = nullptr;
                if (pcre2_pattern_info(loose, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
                    for (int byte = 0; byte < 256; ++byte) {
                        if (bitmap[byte / 8] & (1u << (byte % 8))) {
                            regex.first_bytes_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
                        }
                    }
                    regex.has_first_bytes_ = true;
                }
            }
            pcre2_code_free(loose);
        }
    }
    regex.learn_ascii_members(pattern);
    if (const CodedMatcher coded = coded_matcher(pattern); coded && regex.capture_count_ == 0) {
        regex.shape_ = Shape::Coded;
        regex.coded_ = coded;
    }
    std::uint32_t last_type = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_LASTCODETYPE, &last_type);
    if (last_type == 1) {
        std::uint32_t unit = 0;
        pcre2_pattern_info(compiled, PCRE2_INFO_LASTCODEUNIT, &unit);
        // A letter might be required in either case by a caseless part of the expression;
        // other bytes have no case.
        const bool letter = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
        if (unit < 0x100 && !letter) regex.required_byte_ = static_cast<char>(unit);
    }
    if (regex.anchored_) regex.match_without_start_searches(pattern);
    return regex;
}

Regex Regex::compile_built_in(std::string_view pattern) {
    auto compiled = compile(pattern);
    if (!compiled) {
        morva_types::morva_fatal(
            fmt::format("mhchem static data must parse and compile: {}", compiled.error()));
    }
    return std::move(*compiled);
}

void Regex::match_without_start_searches(std::string_view pattern) {
    std::string ignored;
    pcre2_code* plain = compile_code(pattern, ignored, PCRE2_NO_START_OPTIMIZE);
    if (!plain) return;
    auto holder = std::make_shared<Code>();
    holder->code = plain;
    // Compiled for partial matches too, which the windows of match_in_windows ask for.
    holder->jit = pcre2_jit_compile(plain, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) == 0;
    holder->partial = true;  // by the compiled code, or else by the interpreter
    code_ = std::move(holder);
}

void Regex::learn_ascii_members(std::string_view pattern) {
    Shape shape = capture_count_ == 0 ? shape_of(pattern) : Shape::General;
    if (shape == Shape::ClassLoop) {
        // The loop ends by hand only where the engine's first bytes tell that no alternative
        // can start; the members are those of the class, which answers as a OneChar text.
        std::string class_alone = "^";
        class_alone += class_loop_class(pattern);
        const auto members = compile(class_alone);
        if (has_first_bytes_ && members && members->shape_ == Shape::OneChar) {
            ascii_members_ = members->ascii_members_;
            shape_ = shape;
            return;
        }
        shape = Shape::General;
    }
    // A run is matched by hand only when no character outside ASCII can be a member, which the
    // engine's own set of first bytes proves.
    const bool ascii_only = has_first_bytes_ && first_bytes_[2] == 0 && first_bytes_[3] == 0;
    if (shape == Shape::CharRun && (!ascii_only || atom_is_dot(pattern))) shape = Shape::General;
    if (shape == Shape::OneChar || shape == Shape::CharRun) {
        pcre2_match_data* data = thread_match_data();
        for (std::size_t byte = 0; byte < ascii_members_.size(); ++byte) {
            const char c = static_cast<char>(byte);
            const int rc = code_->match(std::string_view(&c, 1), 0, data);
            if (rc >= 0 && pcre2_get_ovector_pointer(data)[1] == 1) {
                ascii_members_[byte] = kMember;
            } else {
                ascii_members_[byte] = rc == PCRE2_ERROR_NOMATCH ? kNotMember : kAskEngine;
            }
        }
        // Whether "." takes a line feed or a carriage return depends on the newline convention
        // and, for CR LF, on the next character: the engine decides those.
        if (atom_is_dot(pattern)) ascii_members_['\n'] = ascii_members_['\r'] = kAskEngine;
    }
    shape_ = shape;
    if (shape == Shape::EmptyOnly) shape_first_bytes_ = ByteSet{};
    if (shape == Shape::OneChar) {
        // Any byte beyond ASCII may start a member; of ASCII, the members and those the engine
        // decides.
        ByteSet set{0, 0, ~std::uint64_t{0}, ~std::uint64_t{0}};
        for (std::size_t byte = 0; byte < ascii_members_.size(); ++byte) {
            if (ascii_members_[byte] != kNotMember)
                set[byte >> 6] |= std::uint64_t{1} << (byte & 63);
        }
        shape_first_bytes_ = set;
    }
}

bool Regex::required_byte_may_follow(std::string_view subject, std::size_t from) const {
    // An anchored expression is tried once per step of a machine over what remains of its
    // input: looking for the byte through a long rest at every step would make a run quadratic
    // in its input, so there the engine decides, which fails at the first byte that does not fit.
    const std::string_view rest = subject.substr(from);
    if (anchored_ && rest.size() > kFirstWindow) return true;
    return rest.find(*required_byte_) != std::string_view::npos;
}

int Regex::match_in_windows(std::string_view subject, std::uint64_t* looked) const {
    pcre2_match_data* data = thread_match_data();
    for (std::size_t window = kFirstWindow; window < subject.size(); window *= kWindowGrowth) {
        // Cut at a character's first byte: the engine reads the window as UTF-8 unchecked.
        std::size_t end = window;
        while (end > 0 && (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80) --end;
        if (end == 0) break;
        const int rc = code_->match(subject.substr(0, end), 0, data, PCRE2_PARTIAL_HARD);
        if (rc != PCRE2_ERROR_PARTIAL) return rc;
        if (looked) *looked += std::min(window * kWindowGrowth, subject.size());
    }
    return code_->match(subject, 0, data);
}

int Regex::find(std::string_view subject, std::size_t from, std::size_t& hand_end,
                std::uint64_t* looked) const {
    if (from == 0 && shape_ != Shape::General) {
        const std::size_t length = match_by_hand(subject);
        if (length == kNoMatch) return -1;
        if (length != kEngineDecides) {
            hand_end = length;
            return 0;
        }
    }
    if (from > subject.size() || subject.size() - from < min_length_) return -1;
    if (anchored_ && from > 0) return -1;
    if (has_first_bytes_ && from == 0) {
        if (subject.empty()) return -1;
        const auto byte = static_cast<unsigned char>(subject[0]);
        if (!(first_bytes_[byte >> 6] & (std::uint64_t{1} << (byte & 63)))) return -1;
    }
    if (required_byte_ && !required_byte_may_follow(subject, from)) return -1;
    const int rc = anchored_ && code_->partial ? match_in_windows(subject, looked)
                                               : code_->match(subject, from, thread_match_data());
    return rc > 0 ? rc : -1;  // the match data holds every group, so a match counts at least one
}

std::optional<Captures> Regex::search(std::string_view subject, std::size_t from,
                                      std::uint64_t* looked) const {
    std::size_t hand_end = 0;
    const int rc = find(subject, from, hand_end, looked);
    if (rc < 0) return std::nullopt;
    Captures captures;
    if (rc == 0) {
        captures.whole = {0, hand_end};
        return captures;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(thread_match_data());
    captures.whole = {ovector[0], ovector[1]};
    for (std::uint32_t i = 1; i <= capture_count_; ++i) {
        if (static_cast<int>(i) < rc && ovector[2 * i] != PCRE2_UNSET) {
            captures.groups[i] = Span{ovector[2 * i], ovector[2 * i + 1]};
        }
    }
    return captures;
}

std::optional<LeadingMatch> Regex::search_leading_in_engine(std::string_view subject,
                                                            std::uint64_t* looked) const {
    std::size_t hand_end = 0;
    const int rc = find(subject, 0, hand_end, looked);
    if (rc < 0) return std::nullopt;
    LeadingMatch match;
    if (rc == 0) {
        match.whole = {0, hand_end};
        return match;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(thread_match_data());
    match.whole = {ovector[0], ovector[1]};
    const auto group = [&](std::uint32_t i) -> std::optional<Span> {
        if (i > capture_count_ || static_cast<int>(i) >= rc || ovector[2 * i] == PCRE2_UNSET) {
            return std::nullopt;
        }
        return Span{ovector[2 * i], ovector[2 * i + 1]};
    };
    match.first = group(1);
    match.second = group(2);
    return match;
}

std::string from_javascript_syntax(std::string_view source) {
    std::string out;
    out.reserve(source.size() + 8);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '\\' || i + 1 >= source.size()) {
            out += source[i];
            continue;
        }
        const bool unicode_escape = source[i + 1] == 'u' && i + 6 <= source.size() &&
                                    is_hex(source[i + 2]) && is_hex(source[i + 3]) &&
                                    is_hex(source[i + 4]) && is_hex(source[i + 5]);
        if (unicode_escape) {
            out += "\\x{";
            out += source.substr(i + 2, 4);
            out += '}';
            i += 5;
        } else {
            out += source.substr(i, 2);  // the escape and what it escapes, as written
            ++i;
        }
    }
    return out;
}

}  // namespace morva_parser::mhchem::regex
