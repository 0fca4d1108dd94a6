// A throwaway folder for store tests, with the start-up folders pointed into
// it so that no lookup reaches the real home folder, and a recording error box.
#pragma once

#include "store/frontend.h"
#include "store/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

class StoreFolder : public ::testing::Test {
protected:
    std::string root;
    std::vector<std::string> boxes;

    void SetUp() override {
        char pattern[] = "/tmp/vorel-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        ::mkdir((root + "/home").c_str(), 0755);
        homeDir = root + "/home";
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
        std::string command = "rm -rf '" + root + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << root;
    }

    // Writes bytes into a file below the folder and returns its path.
    std::string put(const std::string& relative, const std::string& bytes) {
        std::string path = root + "/" + relative;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};
