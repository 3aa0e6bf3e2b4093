// File operations of the document and settings stores.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillora_desk {

// The whole file, or nothing when it cannot be opened or read (a folder reads nothing).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Creates the parent folder of `path` and its missing ancestors (mode 0777 before the umask).
// A path without a parent needs nothing. Returns false when the folder is not there afterwards.
bool ensure_parent_folder(const std::filesystem::path& path);

// Writes `content` to a new temporary file beside `path`, flushes it to disk and renames it
// over `path`, so that a crash leaves either the old or the new file, never a truncated one.
bool write_file_atomically(const std::filesystem::path& path, std::string_view content);

// Renames `path` to a name beside it that did not exist before: "<name>.broken-<stamp>" and,
// if that is taken, "-2", "-3" and so on. Never replaces an existing file.
// Returns the new path, or nothing when the rename failed.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path,
                                                std::uint64_t stamp);

}  // namespace quillora_desk
