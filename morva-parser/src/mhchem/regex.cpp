#include "morva-parser/src/mhchem/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>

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
            if (!context) std::abort();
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
    if (!holder.data) std::abort();
    return holder.data;
}

pcre2_code* compile_code(std::string_view pattern, std::string& error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                         pattern.size(), kCompileOptions, &code, &offset, nullptr);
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
    ~Code() { pcre2_code_free(code); }
};

std::expected<Regex, std::string> Regex::compile(std::string_view pattern) {
    std::string error;
    pcre2_code* compiled = compile_code(pattern, error);
    if (!compiled) return std::unexpected(error);
    // Matching through compiled machine code costs a fraction of the interpreter's set-up on
    // every call; where the engine has no JIT the interpreter runs, with the same results.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
    Regex regex;
    auto holder = std::make_shared<Code>();
    holder->code = compiled;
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
    return regex;
}

std::optional<Captures> Regex::search(std::string_view subject, std::size_t from) const {
    if (from > subject.size() || subject.size() - from < min_length_) return std::nullopt;
    if (anchored_ && from > 0) return std::nullopt;
    if (has_first_bytes_ && from == 0) {
        if (subject.empty()) return std::nullopt;
        const auto byte = static_cast<unsigned char>(subject[0]);
        if (!(first_bytes_[byte >> 6] & (std::uint64_t{1} << (byte & 63)))) return std::nullopt;
    }
    pcre2_match_data* data = thread_match_data();
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), from, PCRE2_NO_UTF_CHECK, data, limits_context());
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    Captures captures;
    captures.whole = {ovector[0], ovector[1]};
    for (std::uint32_t i = 1; i <= capture_count_; ++i) {
        if (static_cast<int>(i) < rc && ovector[2 * i] != PCRE2_UNSET) {
            captures.groups[i] = Span{ovector[2 * i], ovector[2 * i + 1]};
        }
    }
    return captures;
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
