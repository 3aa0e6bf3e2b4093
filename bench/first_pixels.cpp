// How long after its exec a program's window first shows on the screen, seen from outside: the
// program is started on the X display of DISPLAY (an Xvfb of its own, as bench/app_rows.sh runs
// it) and the screen's middle row and middle column are read until their pixels differ from
// before the start. A window centred on the screen crosses both; a window's first frame is put
// on the screen whole, so any of its pixels tells when it came. Nothing else may draw on that
// display meanwhile.
//   first_pixels [--timeout-ms N] PROGRAM [ARGUMENTS...]
// The program gets this environment. When it writes the application's trace lines (with
// QUILLORA_TRACE set), their times are placed on the same clock: the line "main" is taken to come
// when it is read, each later line at main plus the milliseconds it states. Prints one line:
//   first_pixels_ms=95.31 main_ms=24.10 first_frame_ms=61.02 activated_ms=80.20
// (the trace's figures are left out when it has none); the program is then ended.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The pixels of a few thin strips of the root window, read as the server has them now.
class ScreenStrips {
  public:
    explicit ScreenStrips(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        strips_ = {{0, height / 2, width, 1}, {width / 2, 0, 1, height}};
    }

    std::vector<std::string> read() const {
        std::vector<std::string> pixels;
        for (const Strip& s : strips_) {
            XImage* image = XGetImage(display_, root_, s.x, s.y, static_cast<unsigned>(s.width),
                                      static_cast<unsigned>(s.height), AllPlanes, ZPixmap);
            if (!image) {
                pixels.emplace_back();
                continue;
            }
            pixels.emplace_back(image->data,
                                static_cast<std::size_t>(image->bytes_per_line) * image->height);
            XDestroyImage(image);
        }
        return pixels;
    }

  private:
    struct Strip {
        int x, y, width, height;
    };
    Display* display_;
    Window root_;
    std::vector<Strip> strips_;
};

// The program's standard error, read as it comes, with the times of its trace lines.
class TraceReader {
  public:
    explicit TraceReader(int fd) : fd_(fd) {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }

    // Takes whatever has come, waiting at most `wait`.
    void take(std::chrono::microseconds wait) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count() / 1000)) <= 0) return;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            on_line(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
    }

    // Milliseconds after `exec` of a trace label, or of "first_frame" for the first-frame line.
    std::optional<double> at(const std::string& label, Clock::time_point exec) const {
        const auto it = stated_ms_.find(label);
        if (!main_read_ || it == stated_ms_.end()) return std::nullopt;
        return ms_between(exec, *main_read_) - stated_ms_.at("main") + it->second;
    }

  private:
    void on_line(std::string_view line) {
        constexpr std::string_view trace = "trace ", frame = "first_frame_ms=";
        if (line.starts_with(trace)) {
            const std::size_t at = line.find(" @ ");
            if (at == std::string_view::npos) return;
            const std::string label(line.substr(trace.size(), at - trace.size()));
            stated_ms_.emplace(label, std::atof(std::string(line.substr(at + 3)).c_str()));
            if (label == "main" && !main_read_) main_read_ = Clock::now();
        } else if (line.starts_with(frame)) {
            stated_ms_.emplace("first_frame",
                               std::atof(std::string(line.substr(frame.size())).c_str()));
        }
    }

    int fd_;
    std::string pending_;
    std::map<std::string, double> stated_ms_;
    std::optional<Clock::time_point> main_read_;
};

struct Started {
    pid_t pid = -1;
    int stderr_fd = -1;
    Clock::time_point exec;
};

std::optional<Started> start(char** argv) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    Started s;
    s.exec = Clock::now();
    const int failed = posix_spawnp(&s.pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (failed != 0) {
        ::close(pipe_fds[0]);
        return std::nullopt;
    }
    s.stderr_fd = pipe_fds[0];
    return s;
}

bool still_running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

void report(double pixels_ms, const TraceReader& trace, Clock::time_point exec) {
    char field[64];
    std::snprintf(field, sizeof field, "first_pixels_ms=%.2f", pixels_ms);
    std::string line = field;
    for (const char* label : {"main", "first_frame", "activated"}) {
        if (const auto ms = trace.at(label, exec)) {
            std::snprintf(field, sizeof field, " %s_ms=%.2f", label, *ms);
            line += field;
        }
    }
    std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    long timeout_ms = 10000;
    if (argc > 2 && std::string_view(argv[1]) == "--timeout-ms") {
        timeout_ms = std::atol(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: first_pixels [--timeout-ms N] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_pixels: no X display\n");
        return 2;
    }
    const ScreenStrips strips(display);
    const std::vector<std::string> before = strips.read();
    const std::optional<Started> started = start(argv + first);
    if (!started) {
        std::fprintf(stderr, "first_pixels: cannot start %s\n", argv[first]);
        return 2;
    }
    TraceReader trace(started->stderr_fd);
    std::optional<double> pixels_ms;
    while (!pixels_ms && ms_between(started->exec, Clock::now()) < timeout_ms &&
           still_running(started->pid)) {
        trace.take(std::chrono::microseconds(0));
        if (strips.read() != before)
            pixels_ms = ms_between(started->exec, Clock::now());
        else
            std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    trace.take(std::chrono::microseconds(0));
    ::kill(started->pid, SIGTERM);
    ::waitpid(started->pid, nullptr, 0);
    XCloseDisplay(display);
    if (!pixels_ms) {
        std::fprintf(stderr, "first_pixels: no pixels changed\n");
        return 1;
    }
    report(*pixels_ms, trace, started->exec);
    return 0;
}
