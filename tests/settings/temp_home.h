#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_folder.h"

// A fresh temporary folder that stands for the user's home and config folders for one test.
class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Root() / "home");
        setenv("HOME", (Root() / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
    }

    const std::filesystem::path& Root() const { return root_.Path(); }

private:
    TempFolder root_;
};
