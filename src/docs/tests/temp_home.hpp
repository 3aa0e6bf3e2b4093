// A fresh temporary folder as HOME for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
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
        if (const char* old = std::getenv("HOME")) saved_home_ = old;
        ::setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_home_)
            ::setenv("HOME", saved_home_->c_str(), 1);
        else
            ::unsetenv("HOME");
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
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
    std::optional<std::string> saved_home_;
};

}  // namespace quillora_desk::testing
