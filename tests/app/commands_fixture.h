// What the command tests share: a throwaway start-up folder (also the
// working folder during the test), a recording error box, and, when asked
// for, the application on an 80 x 25 headless screen. Everything is put
// back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/hooks.h"
#include "base/modified.h"
#include "base/startup.h"
#include "store/ini.h"
#include "store/profile.h"
#include "tests/support/files.h"
#include "tv/headless.h"
#include "tv/screen.h"

class CommandFolder : public ::testing::Test {
protected:
    void SetUp() override {
        startDir = dir.path + "/";
        here.emplace(dir.path);
        scanRequested = 0;
        if (withApplication) {
            term = openHeadless(80, 25);
            app = new TRUX32TVPrg("", "");
        }
        setErrorBoxSink([this](const std::string& m) {
            boxes.push_back(m);
            return 0;
        });
        setProfileDefaults();
        addPath(objectList, "/home", 1);
    }
    void TearDown() override {
        if (app) TObject::destroy(app);
        if (term) TScreen::close();
        setErrorBoxSink(nullptr);
        here.reset();
        startDir.clear();
        scanProfilePath.clear();
        DefaultProfile = "defUnix.prf";
        ProfileSettings.ReportFileName.clear();
        settingsModified = 0;
        scanRequested = 0;
    }
    std::string cwd() {
        char buffer[4096];
        return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
    }
    bool shows(const std::string& text) { return term->screenText().find(text) != std::string::npos; }
    // The names of the locations, record by record.
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (ObjectRecord* r = objectList; r; r = r->next)
            for (ObjectName* n = r->firstName; n; n = n->next) all.push_back(n->name);
        return all;
    }

    bool withApplication = false;  // set in the derived fixture's constructor
    filetest::TempDir dir;
    std::optional<filetest::WorkingFolder> here;
    THeadlessTerminal* term = nullptr;
    TRUX32TVPrg* app = nullptr;
    std::vector<std::string> boxes;
};
