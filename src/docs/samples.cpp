/*
 * Supplies the six sample documents and the text of the first. first_sample_content refuses
 * fixture names that could leave fixtures/, then tries each of fixture_paths in order and takes
 * the first file that reads as valid UTF-8. Any other outcome writes a diagnostic and keeps
 * WELCOME_TEXT, which sample_docs then puts into doc-1.
 */
#include "src/docs/samples.hpp"

#include <fmt/core.h>

#include <filesystem>

#include "morva-types/src/utf8.hpp"
#include "src/base/file_io.hpp"
#include "src/base/trace.hpp"

namespace quillora_desk::docs {

const std::string_view WELCOME_TEXT = R"(# Quillora

A minimal, blazing-fast Markdown editor.

## Why local-first

Your writing lives on your device first. Sync is a convenience, not a dependency.

- Instant launch, no loading screens
- Works offline, syncs when online
- **End-to-end encrypted** when you enable it

> Write. Nothing else.

## Math

The energy of a photon is $E = h\nu$, and in display form:

$$
\int_{-\infty}^{\infty} e^{-x^2}\,dx = \sqrt{\pi}
$$

## Code

```rust
fn main() {
    println!("hello, quillora");
}
```

## Sync states

1. Type
2. Sync
3. Done

---

That's it.
)";

std::vector<Doc> sample_docs(std::string first_content) {
    // Each sample has one time for both creation and update.
    const auto doc = [](const char* id, const char* title, std::uint64_t at, std::string content) {
        return Doc{id, title, std::move(content), at, at};
    };
    std::vector<Doc> docs;
    docs.reserve(6);
    // Only doc-1's text comes from the caller; the other five are fixed, and their times fall
    // further back down the list.
    docs.push_back(doc("doc-1", "Quillora", 1795000000000, std::move(first_content)));
    docs.push_back(doc("doc-2", "Local-first sync notes", 1794998200000,
                       "# Local-first sync notes\n\nPull on visibility change, push on a 3s "
                       "debounce.\n"));
    docs.push_back(doc("doc-3", "Reading list", 1794992800000,
                       "# Reading list\n\n- Rich Hickey, *Simple Made Easy*\n- Bret Victor, "
                       "*Inventing on Principle*\n"));
    docs.push_back(doc("doc-4", "E2EE key derivation", 1794913600000,
                       "# E2EE key derivation\n\nPBKDF2 over the passphrase with a per-user "
                       "salt.\n"));
    docs.push_back(doc("doc-5", "KaTeX notes", 1794827200000,
                       "# KaTeX notes\n\n$$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$$\n"));
    docs.push_back(doc("doc-6", "Untitled", 1794395200000, ""));
    return docs;
}

// Only plain names below fixtures/: the switch chooses a fixture, not an arbitrary file.
static bool is_fixture_name(const std::string& name) {
    const std::filesystem::path path(name);
    // An absolute right side replaces the left in path's operator/, so such a name would not stay
    // under fixtures/.
    if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
    // Any ".." part is refused, even one that would stay inside, such as "a/../b.md".
    for (const auto& component : path) {
        if (component == "..") return false;
    }
    return true;
}

// The folder the program was started from, where the build puts its fixtures beside it.
static std::optional<std::filesystem::path> program_folder() {
    std::error_code error;
    // /proc/self/exe links to the running program; when it cannot be read, only the working-folder
    // path is tried.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program.parent_path();
}

std::vector<std::filesystem::path> fixture_paths(const std::string& name) {
    std::vector<std::filesystem::path> paths = {std::filesystem::path("fixtures") / name};
    if (const auto folder = program_folder()) paths.push_back(*folder / "fixtures" / name);
    return paths;
}

std::string first_sample_content(const std::optional<std::string>& fixture) {
    if (!fixture) return std::string(WELCOME_TEXT);
    if (!is_fixture_name(*fixture)) {
        write_diagnostic(fmt::format(
            "fixture {}: not a file name inside fixtures/, the welcome text stays\n", *fixture));
        return std::string(WELCOME_TEXT);
    }
    std::string tried;
    for (const std::filesystem::path& path : fixture_paths(*fixture)) {
        auto text = read_whole_file(path);
        // A file that is read but is not valid UTF-8 is passed over like an unreadable one.
        if (text && morva_types::utf8::is_valid(*text)) return std::move(*text);
        // Paths are joined by ", ", each with its reason, e.g. "fixtures/x.md (cannot be read),
        // <folder>/fixtures/x.md (not UTF-8)".
        tried += fmt::format("{}{} ({})", tried.empty() ? "" : ", ", path.string(),
                             text ? "not UTF-8" : "cannot be read");
    }
    write_diagnostic(
        fmt::format("fixture {} not read: tried {}; the welcome text stays\n", *fixture, tried));
    return std::string(WELCOME_TEXT);
}

}  // namespace quillora_desk::docs
