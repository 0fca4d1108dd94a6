/*
 * Supports the profile tests with a fixture and a parser. The fixture points the home and start
 * folders into a scratch folder and records error boxes in a list. It loads profiles from bytes,
 * saves them to numbered files and reloads the last one. Each load first calls setProfileDefaults,
 * so nothing from an earlier profile survives. parseProfileText turns saved text back into keyed
 * sections for the tests to compare.
 */
#include "profile_support.h"

#include <sstream>

#include "base/hooks.h"
#include "base/startup.h"
#include "store/profile.h"
#include "store/reader.h"
#include "store/writer.h"

ProfileText parseProfileText(const std::string& text) {
    ProfileText p;
    p.text = text;
    std::istringstream in(text);
    std::string line;
    ProfileText::Keys* keys = nullptr;
    while (std::getline(in, line)) {
        // A trailing carriage return is dropped, so files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            // The name lies between '[' and the first ']': "[Main]" gives "Main". Without a ']',
            // find returns npos and the name is the rest of the line.
            std::string name = line.substr(1, line.find(']') - 1);
            if (name == "Object") {
                p.objects.emplace_back();
                keys = &p.objects.back();
            } else {
                keys = &p.sections[name];
            }
            continue;
        }
        std::size_t eq = line.find('=');
        // Lines before any section, or without '=', are dropped. The first '=' splits the line, so
        // "a=b=c" stores "b=c" under "a". A repeated key keeps its last value.
        if (keys && eq != std::string::npos) (*keys)[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return p;
}

void ProfileFolder::SetUp() {
    homeDir = scratch.folder("home");
    startDir = scratch.folder("work") + "/";
    programDir.clear();
    linkDir.clear();
    // Each message is kept for the test to inspect, and the box's answer is 0.
    setErrorBoxSink([this](const std::string& m) {
        boxes.push_back(m);
        return 0;
    });
    setGetSettingsDataHook(nullptr);
    setProfileDefaults();
}

void ProfileFolder::TearDown() {
    setErrorBoxSink(nullptr);
    setGetSettingsDataHook(nullptr);
    setProfileDefaults();
    homeDir.clear();
    startDir.clear();
}

std::string ProfileFolder::put(const std::string& relative, const std::string& bytes) {
    return scratch.put(relative, bytes);
}

void ProfileFolder::loadText(const std::string& bytes) {
    std::string path = put("loaded.prf", bytes);
    setProfileDefaults();
    loadProfile(path, 4096);
}

ProfileText ProfileFolder::save() {
    // The counter gives each save its own file, saved1.prf, saved2.prf and so on, so reload reads
    // only the latest one.
    lastSaved = root + "/saved" + std::to_string(++saves) + ".prf";
    EXPECT_EQ(saveProfile(lastSaved.c_str()), 0);
    return parseProfileText(filetest::readFile(lastSaved));
}

void ProfileFolder::reload() {
    setProfileDefaults();
    std::string name = lastSaved;
    loadProfile(name, 4096);
}
