#include "src/base/file_io.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "morva-types/src/format.hpp"

namespace quillora_desk {

namespace fs = std::filesystem;

std::optional<std::string> read_whole_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        out.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool ensure_parent_folder(const fs::path& path) {
    const fs::path parent = path.parent_path();
    if (parent.empty()) return true;
    std::error_code error;
    fs::create_directories(parent, error);
    return fs::is_directory(parent, error);
}

static bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool write_file_atomically(const fs::path& path, std::string_view content) {
    static std::atomic<unsigned> counter{0};
    const fs::path temp = fs::path(path).concat(morva_types::text::format(
        ".tmp-{}-{}", static_cast<long>(::getpid()), counter.fetch_add(1)));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = write_all(fd, content) && ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Renames without replacing: renameat2 where the file system supports it, else a hard link
// (which also refuses an existing name) followed by removing the old name.
static bool rename_no_replace(const fs::path& from, const fs::path& to, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return false;
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    if (::unlink(from.c_str()) != 0) {
        error = errno;
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

std::optional<fs::path> move_aside(const fs::path& path, std::uint64_t stamp) {
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        fs::path target = path;
        target += attempt == 1 ? morva_types::text::format(".broken-{}", stamp)
                               : morva_types::text::format(".broken-{}-{}", stamp, attempt);
        int error = 0;
        if (rename_no_replace(path, target, error)) return target;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quillora_desk
