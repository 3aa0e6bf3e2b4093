// A fresh temporary folder as HOME for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "src/base/file_io.hpp"

namespace quillora_desk::testing {

class TempHome : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quillora-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home_ = pattern;
        // The folders where recovery copies go lie inside the home too, so that no test finds
        // or leaves one elsewhere.
        for (const char* name : {"HOME", "XDG_STATE_HOME", "TMPDIR"}) {
            if (const char* old = std::getenv(name)) saved_[name] = old;
        }
        std::filesystem::create_directories(home_ / "tmp");
        ::setenv("HOME", home_.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        ::setenv("TMPDIR", (home_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        if (as_other_user_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
        for (const char* name : {"HOME", "XDG_STATE_HOME", "TMPDIR"}) {
            if (const auto it = saved_.find(name); it != saved_.end())
                ::setenv(name, it->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
        std::error_code ignored;
        // Tests make folders read-only: they must be writable again to be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(home_, ignored);
             !ignored && it != std::filesystem::recursive_directory_iterator();
             it.increment(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(home_, ignored);
    }

    // Takes the right to write in `folder` away. Root writes whatever a folder's mode says, so a
    // test run as root goes on as another user, on every thread (saves are written on a thread
    // of their own), who owns the rest of the home and so may write everywhere else in it.
    void make_read_only(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        if (::geteuid() == 0 && !as_other_user_) {
            constexpr uid_t NOBODY = 65534;
            ASSERT_EQ(::chown(home_.c_str(), NOBODY, NOBODY), 0);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(home_)) {
                ASSERT_EQ(::lchown(entry.path().c_str(), NOBODY, NOBODY), 0);
            }
            ASSERT_EQ(::setegid(NOBODY), 0);
            ASSERT_EQ(::seteuid(NOBODY), 0);
            as_other_user_ = true;
        }
        std::filesystem::permissions(
            folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }

    std::filesystem::path data_dir() const { return home_ / ".quillora-desk"; }
    std::filesystem::path docs_path() const { return data_dir() / "docs.json"; }

    void write(const std::filesystem::path& path, std::string_view text) {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(write_file_atomically(path, text));
    }
    std::string read(const std::filesystem::path& path) {
        return read_whole_file(path).value_or("<missing>");
    }

    std::filesystem::path home_;
    std::map<std::string, std::string> saved_;
    bool as_other_user_ = false;
};

}  // namespace quillora_desk::testing
