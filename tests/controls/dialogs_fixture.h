// Shared set-up of the file dialog, folder dialog and viewer tests: a
// headless screen with an application, a throwaway folder, events sent to
// views, and readers of what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/hooks.h"
#include "tests/support/files.h"
#include "tests/support/screen.h"
#include "tv/files.h"
#include "tv/headless.h"
#include "tv/program.h"
#include "tv/screen.h"
#include "tv/views.h"

using filetest::WorkingFolder;

class DialogScreen : public ::testing::Test {
protected:
    void SetUp() override {
        term = openHeadless(80, 25);
        app = std::make_unique<TApplication>();
        setErrorBoxSink([this](const std::string& m) {
            errors.push_back(m);
            return int(cmOK);
        });
    }
    void TearDown() override {
        setErrorBoxSink(nullptr);
        app.reset();
    }

    static TEvent key(ushort code) { return keyEvent(code); }
    static TEvent command(ushort what, ushort cmd, void* info = nullptr) { return commandEvent(cmd, what, info); }
    static TEvent mouse(ushort what, TPoint where, bool doubleClick = false) {
        TEvent e;
        std::memset(&e, 0, sizeof e);
        e.what = what;
        e.mouse.buttons = what == evMouseUp ? 0 : mbLeftButton;
        e.mouse.where = where;
        e.mouse.eventFlags = doubleClick ? meDoubleClick : 0;
        return e;
    }
    // Sends the keys to v as its owner would, and shows the result.
    static void press(TView* v, std::initializer_list<ushort> codes) {
        for (ushort c : codes) {
            TEvent e = key(c);
            v->handleEvent(e);
        }
        TScreen::flush();
    }
    std::string row(TView* v, int y, int width) { return rowOf(term, v, y, width); }
    uchar attrAt(TView* v, int x, int y) { return attrOf(term, v, x, y); }

    THeadlessTerminal* term = nullptr;
    std::unique_ptr<TApplication> app;
    std::vector<std::string> errors;  // messages shown through errorBox
    filetest::TempDir tmp;
};
