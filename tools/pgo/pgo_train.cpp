// The run that an instrumented build of the engine records its profile from: every formula of
// the application's Markdown fixtures (inline `$…$` and display `$$…$$`, code left out) and
// the fuzzer's seeds (a `.tex` file is one formula, typeset inline and in display), each
// parsed, laid out and turned into a display list a few times. The fixtures are notes of every
// kind and the seeds reach every command family, environment and chemistry machine; neither is
// a benchmark corpus, so that the optimised engine is shaped by what documents hold rather than
// by the figures it is measured with.
//   pgo_train FILE.md|FILE.tex [FILE …]
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"
#include "morva-types/src/heap_settings.hpp"

namespace {

struct Formula {
    std::string tex;
    bool display;
};

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text up to the next `close`, or nothing when it never comes.
bool take_until(std::string_view text, std::size_t& at, std::string_view close, std::string& out) {
    const std::size_t end = text.find(close, at);
    if (end == std::string_view::npos) return false;
    out.assign(text.substr(at, end - at));
    at = end + close.size();
    return true;
}

// The formulas of a Markdown text: display ones between `$$`, inline ones between single `$`
// on one line, none inside fenced code or code spans. A rough scan rather than the
// application's Markdown parser, which would bring Qt and the application's libraries into the
// engine's instrumented build: a profile needs the formulas, not their exact spans.
std::vector<Formula> formulas_of(std::string_view text) {
    std::vector<Formula> found;
    bool in_fence = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const bool line_start = at == 0 || text[at - 1] == '\n';
        if (line_start && text.substr(at, 3) == "```") in_fence = !in_fence;
        const char c = text[at];
        std::string tex;
        if (in_fence || (c != '$' && c != '`')) {
            ++at;
        } else if (c == '`') {
            ++at;
            take_until(text, at, "`", tex);
        } else if (text.substr(at, 2) == "$$") {
            at += 2;
            if (take_until(text, at, "$$", tex)) found.push_back({tex, true});
        } else {
            ++at;
            const std::size_t line_end = text.find('\n', at);
            const std::size_t close = text.find('$', at);
            if (close != std::string_view::npos && close < line_end &&
                take_until(text, at, "$", tex)) {
                found.push_back({tex, false});
            }
        }
    }
    return found;
}

void typeset(const Formula& f) {
    morva_layout::layout_options::LayoutOptions options;
    options.style = f.display ? morva_types::math_style::MathStyle::Display
                              : morva_types::math_style::MathStyle::Text;
    auto parsed = morva_parser::parser::parse(f.tex, f.display);
    if (!parsed) return;
    auto box = morva_layout::engine::layout(*parsed, options);
    auto list = morva_layout::to_display::to_display_list(std::move(box));
    asm volatile("" : : "r"(list.items.data()) : "memory");
}

}  // namespace

int main(int argc, char** argv) {
    morva_types::heap_settings::keep_freed_memory();  // as the application does
    std::vector<Formula> all;
    for (int i = 1; i < argc; ++i) {
        const std::string_view path = argv[i];
        const std::string text = read_file(argv[i]);
        if (path.ends_with(".tex")) {
            all.push_back({text, false});
            all.push_back({text, true});
            continue;
        }
        for (Formula& f : formulas_of(text)) all.push_back(std::move(f));
    }
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        for (const Formula& f : all) typeset(f);
    }
    std::printf("%zu formulas, %d rounds\n", all.size(), kRounds);
    return all.empty() ? 1 : 0;
}
