// Runs the real program headless and reads what it leaves on standard error and on disk.
#include <fcntl.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
#include "src/docs/samples.hpp"
#include "src/docs/tests/temp_home.hpp"

extern char** environ;

namespace quillora_desk::app {
namespace {

using docs::parse_docs;
using docs::WELCOME_TEXT;

using namespace std::chrono_literals;

// The outcome of one launch: `status` is the raw `waitpid` word, read through `WIFEXITED` and
// `WEXITSTATUS`, and stays -1 when the spawn itself fails; `timed_out` marks a run that `run` had
// to kill; `lines` holds standard error split at newlines, without them.
struct ProgramRun {
    int status = -1;
    bool timed_out = false;
    std::vector<std::string> lines;  // standard error
};

// Each test points the program's HOME at the temporary home from `TempHome`, so the documents it
// stores land where `docs_path()` and `data_dir()` look.
class StartupTest : public testing::TempHome {
  protected:
    // Starts the program with the test's environment minus every QUILLORA_ switch, plus `vars`;
    // stops it after `limit` (a run that is expected to end by itself must not reach it).
    ProgramRun run(const std::map<std::string, std::string>& vars,
                   std::chrono::milliseconds limit) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            // HOME is dropped as well so that the child sees exactly one HOME entry, the temporary
            // one added below.
            if (entry.starts_with("QUILLORA_") || entry.starts_with("HOME=")) continue;
            env.push_back(entry);
        }
        env.push_back("HOME=" + home_.string());
        env.push_back("QT_QPA_PLATFORM=offscreen");
        // The test's own switches go last; since every inherited QUILLORA_ entry was dropped, each
        // switch the child sees comes only from `vars`.
        for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        // The pointers are taken only after `env` is complete, because a later `push_back` could
        // move the strings and leave them dangling; `env` must also outlive the spawn.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        // Standard error goes to a file in the home that is truncated on each launch, so a second
        // run in the same test reads only its own lines.
        const std::string err = (home_ / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // The working folder is the temporary home, which has no `fixtures` folder, so a relative
        // fixture path fails there.
        posix_spawn_file_actions_addchdir_np(&actions, home_.c_str());
        std::string exe = QUILLORA_DESK_EXE;
        char* argv[] = {exe.data(), nullptr};
        pid_t pid = 0;
        ProgramRun out;
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) return out;
        posix_spawn_file_actions_destroy(&actions);

        // Polls every 20 ms without blocking; on the deadline SIGKILL ends the child, and the
        // blocking `waitpid` reaps it so `status` records the kill.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (waitpid(pid, &out.status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                out.timed_out = true;
                kill(pid, SIGKILL);
                waitpid(pid, &out.status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        // The file is read only after the child has ended, so it holds everything the child wrote.
        std::istringstream text(read(err));
        for (std::string line; std::getline(text, line);) out.lines.push_back(line);
        return out;
    }
};

// Reads the number after "@ ": `find('@') + 2` skips the at sign and the space, and `stod` stops
// at the unit, so "trace fonts @ 12.34ms" gives 12.34.
double trace_ms(const std::string& line) {
    return std::stod(line.substr(line.find('@') + 2));
}

TEST_F(StartupTest, TypingBenchmarkTracesStartUpReportsAndStoresTheTypedText) {
    // QUILLORA_TRACE is given an empty value and the trace lines are still expected, so its
    // presence alone is enough.
    const ProgramRun r = run({{"QUILLORA_BENCH", "typing"}, {"QUILLORA_TRACE", ""}}, 60s);
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0);
    // Eight lines: five start-up traces, the first-frame line, the "activated" trace and the
    // benchmark summary.
    ASSERT_EQ(r.lines.size(), 8u) << ::testing::PrintToString(r.lines);
    const char* labels[] = {"main", "application_ready", "fonts", "fonts_registered",
                            "window_opened"};
    double last = 0;
    // The five traces come in a fixed order with two decimals, and each time is no earlier than
    // the one before it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(r.lines[i].starts_with(fmt::format("trace {} @ ", labels[i]))) << r.lines[i];
        EXPECT_TRUE(std::regex_match(r.lines[i], std::regex(R"(trace \w+ @ \d+\.\d\dms)")));
        EXPECT_GE(trace_ms(r.lines[i]), last);
        last = trace_ms(r.lines[i]);
    }
    EXPECT_LT(trace_ms(r.lines[0]), 50.0);
    EXPECT_TRUE(
        std::regex_match(r.lines[5], std::regex(R"(first_frame_ms=\d+\.\d\d viewport=1280x800)")))
        << r.lines[5];
    EXPECT_TRUE(r.lines[6].starts_with("trace activated @ "));
    EXPECT_GE(trace_ms(r.lines[6]), last);
    // The statistic fields accept digits, dots and the letters of NaN, and the means also accept a
    // minus sign, so the pattern checks the summary's shape, not its values.
    EXPECT_TRUE(std::regex_match(
        r.lines[7],
        std::regex(
            R"(bench \{"kind":"Typing","n":\d+,"frames":\d+,"latency_ms":\{"mean":[-\d.NaN]+,)"
            R"("p50":[\d.NaN]+,"p99":[\d.NaN]+,"max":[\d.NaN]+\},"frame_ms":\{"mean":[-\d.]+,)"
            R"("p50":[\d.NaN]+,"p99":[\d.NaN]+\},"fps_mean":\d+\.\d\})")))
        << r.lines[7];

    const auto stored = parse_docs(read(docs_path()));
    ASSERT_TRUE(stored);
    // The typing benchmark leaves 200 'a' characters in front of the welcome text in the first
    // stored document, and the title begins with them as well.
    EXPECT_EQ(stored->docs[0].content, std::string(200, 'a') + std::string(WELCOME_TEXT));
    EXPECT_EQ(stored->docs[0].title, std::string(200, 'a') + "# Quillora");
}

// The working folder (the test's home) has no fixtures: the program's own folder has.
TEST_F(StartupTest, AFixtureIsFoundBesideTheProgramAndOneThatIsMissingIsNamed) {
    const std::string chapter =
        read(std::filesystem::path(QUILLORA_SOURCE_DIR) / "fixtures" / "chapter.md");
    // The fixture is longer than the welcome text, so this run gets a longer limit; without
    // QUILLORA_TRACE only two lines are expected.
    ProgramRun r = run({{"QUILLORA_BENCH", "typing"}, {"QUILLORA_FIXTURE", "chapter.md"}}, 120s);
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.lines.size(), 2u) << ::testing::PrintToString(r.lines);
    auto stored = parse_docs(read(docs_path()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->docs[0].content, std::string(200, 'a') + chapter);

    // Removing the data folder makes the second run start again from the welcome text rather than
    // from the chapter the first run stored.
    std::filesystem::remove_all(data_dir());
    r = run({{"QUILLORA_BENCH", "typing"}, {"QUILLORA_FIXTURE", "missing.md"}}, 60s);
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.lines.size(), 3u) << ::testing::PrintToString(r.lines);
    const std::string beside =
        (std::filesystem::path(QUILLORA_DESK_EXE).parent_path() / "fixtures" / "missing.md")
            .string();
    // The message names both places in the order they were tried: the path relative to the working
    // folder first, then the one beside the executable.
    EXPECT_EQ(r.lines[0],
              "fixture missing.md not read: tried fixtures/missing.md (cannot be "
              "read), " +
                  beside + " (cannot be read); the welcome text stays");
    stored = parse_docs(read(docs_path()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->docs[0].content, std::string(200, 'a') + std::string(WELCOME_TEXT));
}

TEST_F(StartupTest, ScrollBenchmarkHonoursGeometryListsMathFontsAndWritesNoDocuments) {
    // The width "1000.5" keeps its fraction, while the height " 700", with its leading space, is
    // not taken and the height stays at 800.
    const ProgramRun r = run({{"QUILLORA_BENCH", "scroll"},
                              {"QUILLORA_W", "1000.5"},
                              {"QUILLORA_H", " 700"},
                              {"QUILLORA_FONTS", "1"}},
                             60s);
    ASSERT_FALSE(r.timed_out);
    ASSERT_GE(r.lines.size(), 3u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.lines[0], m, std::regex(R"(families KaTeX: (\d+) of (\d+))")))
        << r.lines[0];
    const std::size_t katex = std::stoul(m[1]);
    const std::vector<std::string> families = {
        "  KaTeX_AMS",   "  KaTeX_Caligraphic", "  KaTeX_Fraktur", "  KaTeX_Main",
        "  KaTeX_Math",  "  KaTeX_SansSerif",   "  KaTeX_Script",  "  KaTeX_Size1",
        "  KaTeX_Size2", "  KaTeX_Size3",       "  KaTeX_Size4",   "  KaTeX_Typewriter"};
    // The count in the header must equal the twelve KaTeX families, each listed on its own
    // indented line; after them come the viewport line and the benchmark summary.
    ASSERT_EQ(katex, families.size());
    ASSERT_EQ(r.lines.size(), katex + 3);
    EXPECT_EQ(std::vector<std::string>(r.lines.begin() + 1, r.lines.begin() + 1 + katex), families);
    EXPECT_TRUE(r.lines[katex + 1].ends_with(" viewport=1000.5x800")) << r.lines[katex + 1];
    EXPECT_TRUE(r.lines[katex + 2].starts_with("bench {\"kind\":\"Scroll\","))
        << r.lines[katex + 2];
    // Scrolling stores nothing, so the documents file is never created.
    EXPECT_FALSE(std::filesystem::exists(docs_path())) << "scrolling changes no document";
}

TEST_F(StartupTest, WindowSizesBelowOnePointOpenTheDefaultWindow) {
    const ProgramRun r =
        run({{"QUILLORA_BENCH", "scroll"}, {"QUILLORA_W", "0.5"}, {"QUILLORA_H", "1e-30"}}, 60s);
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0);
    ASSERT_EQ(r.lines.size(), 2u) << ::testing::PrintToString(r.lines);
    EXPECT_TRUE(r.lines[0].ends_with(" viewport=1280x800")) << r.lines[0];
}

TEST_F(StartupTest, TheWindowOpensNoSmallerThanItsScreensAreLaidOutFor) {
    // Sizes under the page's minimum are raised to 600x480.
    const ProgramRun r =
        run({{"QUILLORA_BENCH", "scroll"}, {"QUILLORA_W", "300"}, {"QUILLORA_H", "200"}}, 60s);
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.lines.size(), 2u) << ::testing::PrintToString(r.lines);
    EXPECT_TRUE(r.lines[0].ends_with(" viewport=600x480")) << r.lines[0];
}

TEST_F(StartupTest, WithoutSwitchesOnlyTheFirstFrameLineIsWritten) {
    // With no benchmark the program never exits by itself: the three-second limit kills it, and
    // the timeout is the expected outcome here.
    const ProgramRun r = run({}, 3s);
    EXPECT_TRUE(r.timed_out) << "the program keeps running";
    ASSERT_EQ(r.lines.size(), 1u) << ::testing::PrintToString(r.lines);
    EXPECT_TRUE(
        std::regex_match(r.lines[0], std::regex(R"(first_frame_ms=\d+\.\d\d viewport=1280x800)")));
}

}  // namespace
}  // namespace quillora_desk::app
