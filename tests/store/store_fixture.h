// A throwaway folder for store tests, with the start-up folders pointed into
// it so that no lookup reaches the real home folder, and a recording error box.
#pragma once

#include "base/hooks.h"
#include "base/startup.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class StoreFolder : public ::testing::Test {
protected:
    filetest::TempDir scratch;
    std::string root = scratch.path;
    std::vector<std::string> boxes;

    void SetUp() override {
        homeDir = scratch.folder("home");
        programDir.clear();
        startDir.clear();
        linkDir.clear();
        setErrorBoxSink([this](const std::string& m) {
            boxes.push_back(m);
            return 0;
        });
    }

    void TearDown() override {
        setErrorBoxSink(nullptr);
        homeDir.clear();
    }

    // Writes bytes into a file below the folder and returns its path.
    std::string put(const std::string& relative, const std::string& bytes) { return scratch.put(relative, bytes); }
};
