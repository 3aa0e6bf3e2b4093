/*
 * Turns SVG path text into absolute path commands in two passes. tokenize splits the text into
 * command letters and numbers. PathInterpreter walks those tokens, keeping the current point, the
 * start of the subpath and the last cubic's second control point, so that relative, horizontal,
 * vertical, smooth and closing commands all resolve to absolute ones. parsed_static_path keeps
 * each parse in a process-wide map behind a shared mutex: readers share the lock, and a new parse
 * is inserted under the exclusive one. named_path_text and stretchy_outline_text find texts by
 * binary search, so their tables must be sorted by name.
 */
#include "morva-layout/src/katex_svg.hpp"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "morva-layout/src/katex_svg_data.hpp"

namespace morva_layout::katex_svg {

namespace {

// ASCII letters only, with no locale involved; every one of them is read as a command letter.
constexpr bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A token of path text: a command letter or a number.
struct PathToken {
    // number is meaningful only when is_command is false, and command only when it is true.
    bool is_command = false;
    char command = 0;
    double number = 0.0;
};

// Reads the digits and at most one '.' starting at `i`; a leading '-' is a sign. Gives none,
// having skipped the run, when the run holds no digit.
std::optional<double> read_number(std::string_view text, std::size_t& i) {
    // The caller enters only on a digit, '.' or '-', so text[i] is in range. A second '-' or '.'
    // ends the number: "1.5.2" reads 1.5, and ".2" is read next as 0.2.
    const std::size_t start = i;
    if (text[i] == '-') ++i;
    bool seen_dot = false;
    bool seen_digit = false;
    while (i < text.size()) {
        const char c = text[i];
        if (is_digit(c)) {
            seen_digit = true;
        } else if (c == '.' && !seen_dot) {
            seen_dot = true;
        } else {
            break;
        }
        ++i;
    }
    // A lone '-' or '.' holds no digit; i is already past it, so tokenize moves on with no token.
    if (!seen_digit) return std::nullopt;
    double value = 0.0;
    // The fixed format reads no exponent, which matches the scan above: "1e3" reads as 1, then a
    // command e, then 3.
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
    return value;
}

std::vector<PathToken> tokenize(std::string_view text) {
    std::vector<PathToken> tokens;
    tokens.reserve(text.size() / 3 + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (is_letter(c)) {
            tokens.push_back({true, c, 0.0});
            ++i;
        } else if (is_digit(c) || c == '.' || c == '-') {
            // A run with no digit leaves no token, so it neither repeats a command nor supplies an
            // argument.
            if (auto number = read_number(text, i)) tokens.push_back({false, 0, *number});
        } else {
            ++i;  // blanks, commas and anything else only separate
        }
    }
    return tokens;
}

class PathInterpreter {
  public:
    explicit PathInterpreter(const std::vector<PathToken>& tokens) : tokens_(tokens) {}

    PathCommands run() {
        // Starts as 'M', so numbers before any letter make a move, and the pairs after it make
        // lines.
        char command = 'M';
        while (pos_ < tokens_.size()) {
            if (tokens_[pos_].is_command) {
                command = tokens_[pos_].command;
                ++pos_;
            } else {
                // A number where a command is expected repeats the current one.
                if (command == 'M')
                    command = 'L';
                else if (command == 'm')
                    command = 'l';
                else if (command == 'Z' || command == 'z')
                    command = 'M';
                else if (!takes_arguments(command)) {
                    ++pos_;  // numbers after an unknown command are dropped
                    continue;
                }
            }
            // Traced example: "M 0 0 10 0 10 10" gives a move to (0,0), a line to (10,0) and a
            // line to (10,10). After Z, numbers start a new subpath with a move.
            apply(command);
        }
        // The commands are handed over by move; parse_svg_path calls run once on a fresh
        // interpreter.
        return std::move(out_);
    }

  private:
    // Letters outside this list take no numbers, and run skips any numbers that follow them.
    static bool takes_arguments(char c) {
        switch (c) {
            case 'M':
            case 'm':
            case 'L':
            case 'l':
            case 'H':
            case 'h':
            case 'V':
            case 'v':
            case 'C':
            case 'c':
            case 'S':
            case 's':
            case 'Q':
            case 'q':
                return true;
            default:
                return false;
        }
    }

    // The next argument, or 0 when the text ends or a command letter follows.
    double arg() {
        if (pos_ < tokens_.size() && !tokens_[pos_].is_command) return tokens_[pos_++].number;
        return 0.0;
    }

    void apply(char command) {
        // Lowercase letters are relative: their coordinates are offsets from the current point,
        // while uppercase ones use an origin of 0.
        const bool relative = command >= 'a';
        const double ox = relative ? cx_ : 0.0;
        const double oy = relative ? cy_ : 0.0;
        bool smooth_source = false;
        switch (command) {
            case 'M':
            case 'm': {
                const double x = ox + arg();
                const double y = oy + arg();
                out_.push_back(PathCommand::move_to(x, y));
                set_current(x, y);
                // The subpath start is recorded here, so that a later Z returns the current point
                // to it.
                sx_ = x;
                sy_ = y;
                break;
            }
            case 'L':
            case 'l': {
                const double x = ox + arg();
                const double y = oy + arg();
                line_to(x, y);
                break;
            }
            case 'H':
            case 'h':
                // H keeps the current y and V keeps the current x; only the one coordinate
                // changes.
                line_to(ox + arg(), cy_);
                break;
            case 'V':
            case 'v':
                line_to(cx_, oy + arg());
                break;
            case 'C':
            case 'c': {
                const double x1 = ox + arg(), y1 = oy + arg();
                const double x2 = ox + arg(), y2 = oy + arg();
                const double x = ox + arg(), y = oy + arg();
                cubic_to(x1, y1, x2, y2, x, y);
                smooth_source = true;
                break;
            }
            case 'S':
            case 's': {
                // The first control point is the previous cubic's second control point reflected
                // about the current point. Example: current (10,0) and previous (8,2) give
                // (12,-2). After any other command it is the current point itself.
                double x1 = cx_, y1 = cy_;
                if (last_was_cubic_) {
                    x1 = 2 * cx_ - last_cx2_;
                    y1 = 2 * cy_ - last_cy2_;
                }
                const double x2 = ox + arg(), y2 = oy + arg();
                const double x = ox + arg(), y = oy + arg();
                cubic_to(x1, y1, x2, y2, x, y);
                smooth_source = true;
                break;
            }
            case 'Q':
            case 'q': {
                const double x1 = ox + arg(), y1 = oy + arg();
                const double x = ox + arg(), y = oy + arg();
                // A quadratic leaves smooth_source false, so an S after it starts from the current
                // point.
                out_.push_back(PathCommand::quad_to(x1, y1, x, y));
                set_current(x, y);
                break;
            }
            case 'Z':
            case 'z':
                out_.push_back(PathCommand::close());
                // The current point returns to the subpath start, so a relative command after Z is
                // measured from there.
                set_current(sx_, sy_);
                break;
            default:
                break;  // letters the path texts never use draw nothing
        }
        // Only C and S set this, so the reflection in S holds only straight after another cubic.
        last_was_cubic_ = smooth_source;
    }

    void line_to(double x, double y) {
        out_.push_back(PathCommand::line_to(x, y));
        set_current(x, y);
    }

    void cubic_to(double x1, double y1, double x2, double y2, double x, double y) {
        out_.push_back(PathCommand::cubic_to(x1, y1, x2, y2, x, y));
        // Kept for the reflection made by a following S.
        last_cx2_ = x2;
        last_cy2_ = y2;
        set_current(x, y);
    }

    void set_current(double x, double y) {
        cx_ = x;
        cy_ = y;
    }

    // A reference: the token vector must outlive the interpreter, which parse_svg_path ensures by
    // keeping it local until run returns.
    const std::vector<PathToken>& tokens_;
    std::size_t pos_ = 0;
    PathCommands out_;
    double cx_ = 0.0, cy_ = 0.0;  // current point
    double sx_ = 0.0, sy_ = 0.0;  // start of the subpath
    // Second control point of the last cubic, read by S.
    double last_cx2_ = 0.0, last_cy2_ = 0.0;
    bool last_was_cubic_ = false;
};

// STATIC_PATH_CACHE: static path text to its parsed commands. Keys view texts that live for
// the whole process, so the map stores no copies of them.
struct StaticPathCache {
    std::shared_mutex lock;
    // Keys compare by content, so two views of the same text share a single entry.
    std::unordered_map<std::string_view, std::shared_ptr<const PathCommands>> paths;
};

StaticPathCache& static_path_cache() {
    // A function-local static, so it is initialised once, and that initialisation is thread-safe.
    static StaticPathCache STATIC_PATH_CACHE;
    return STATIC_PATH_CACHE;
}

}  // namespace

PathCommands parse_svg_path(std::string_view text) {
    const std::vector<PathToken> tokens = tokenize(text);
    return PathInterpreter(tokens).run();
}

std::shared_ptr<const PathCommands> parsed_static_path(std::string_view static_text) {
    StaticPathCache& cache = static_path_cache();
    {
        // Readers share this lock, so lookups of parsed texts run side by side. The shared_ptr
        // returned keeps the list alive for the caller.
        std::shared_lock read(cache.lock);
        if (auto it = cache.paths.find(static_text); it != cache.paths.end()) return it->second;
    }
    // Parse without holding the lock; a concurrent first use may parse the same text too, and
    // whichever list is stored first is the one everybody shares.
    auto parsed = std::make_shared<const PathCommands>(parse_svg_path(static_text));
    std::unique_lock write(cache.lock);
    // When another thread stored the text first, try_emplace stores nothing, the fresh parse is
    // dropped, and the stored list is returned.
    auto [it, inserted] = cache.paths.try_emplace(static_text, std::move(parsed));
    return it->second;
}

namespace {

template <std::size_t N>
std::optional<std::string_view> text_named(const std::array<NamedPath, N>& table,
                                           std::string_view name) {
    // lower_bound needs the table in ascending name order. It lands on the first entry not less
    // than name, and a name sorting between two entries lands on the later one, which the equality
    // test then rejects.
    const auto it = std::lower_bound(
        table.begin(), table.end(), name,
        [](const NamedPath& entry, std::string_view key) { return entry.name < key; });
    if (it == table.end() || it->name != name) return std::nullopt;
    return it->text;
}

}  // namespace

// Binary search over NAMED_PATHS from katex_svg_data.hpp, so each lookup takes steps logarithmic
// in the table's size.
std::optional<std::string_view> named_path_text(std::string_view name) {
    return text_named(NAMED_PATHS, name);
}

// The same search, over STRETCHY_OUTLINES.
std::optional<std::string_view> stretchy_outline_text(std::string_view name) {
    return text_named(STRETCHY_OUTLINES, name);
}

}  // namespace morva_layout::katex_svg
