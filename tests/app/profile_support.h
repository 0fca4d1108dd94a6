// Profiles in app tests: a throwaway folder with the start-up folders
// pointed into it (so no lookup reaches the real home folder), a recording
// error box, and a saved profile read back as sections of keys.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"

// The keys of a profile file: every "[Object]" section in order, and the
// other sections by name (the last of a name wins).
struct ProfileText {
    using Keys = std::map<std::string, std::string>;
    std::vector<Keys> objects;
    std::map<std::string, Keys> sections;
    std::string text;
};

ProfileText parseProfileText(const std::string& text);

class ProfileFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes into a file below the folder and returns its path.
    std::string put(const std::string& relative, const std::string& bytes);
    // The profile in memory over the defaults, read from the given bytes.
    void loadText(const std::string& bytes);
    // Saves the profile (through the writer, with whatever getSettingsData
    // hook is installed) into a fresh file and reads it back as text.
    ProfileText save();
    // Defaults, then the last file saved.
    void reload();

    filetest::TempDir scratch;
    std::string root = scratch.path;
    std::string lastSaved;
    std::vector<std::string> boxes;

private:
    int saves = 0;
};
