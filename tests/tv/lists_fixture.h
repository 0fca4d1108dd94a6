// A program on the headless screen with one dialog for list and scroll-bar tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/screen.h"
#include "tv/collect.h"
#include "tv/headless.h"
#include "tv/lists.h"
#include "tv/program.h"
#include "tv/screen.h"

// A dialog that remembers the broadcasts it receives.
class RecordingDialog : public TDialog {
public:
    RecordingDialog(const TRect& r) : TWindowInit(&TWindow::initFrame), TDialog(r, "Lists") {}
    void handleEvent(TEvent& event) override {
        if (event.what == evBroadcast)
            broadcasts.push_back({event.message.command, event.message.infoPtr});
        TDialog::handleEvent(event);
    }
    int count(ushort command, void* info) const {
        int n = 0;
        for (const auto& b : broadcasts)
            n += b.first == command && b.second == info;
        return n;
    }
    std::vector<std::pair<ushort, void*>> broadcasts;
};

class ListScreen : public ::testing::Test {
protected:
    void SetUp() override {
        term = openHeadless(70, 22);
        app = std::make_unique<TApplication>();
        dialog = new RecordingDialog(TRect(0, 0, 60, 20));
    }
    void TearDown() override {
        if (dialog->owner == nullptr)
            TObject::destroy(dialog);
        app.reset();
    }
    // Puts the dialog, with the views the test inserted, on the desktop in
    // front (active), and selects view.
    void show(TView* view) {
        TProgram::deskTop->insert(dialog);
        dialog->select();
        if (view != nullptr)
            view->select();
        TScreen::flush();
    }

    static TEvent key(ushort code) { return keyEvent(code); }
    // Sends a key to a view as its owner would, and shows the result.
    static void press(TView* v, ushort code) {
        TEvent e = key(code);
        v->handleEvent(e);
        TScreen::flush();
    }
    std::string row(TView* v, int y, int width) { return rowOf(term, v, y, width); }
    uchar attrAt(TView* v, int x, int y) { return attrOf(term, v, x, y); }

    static char* dup(const std::string& s) {
        char* p = new char[s.size() + 1];
        std::memcpy(p, s.c_str(), s.size() + 1);
        return p;
    }
    // "item00" .. for n items.
    static TStringCollection* items(int n, const char* prefix = "item") {
        TStringCollection* c = new TStringCollection(5, 5);
        for (int i = 0; i < n; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
            c->insert(dup(buf));
        }
        return c;
    }

    THeadlessTerminal* term = nullptr;
    std::unique_ptr<TApplication> app;
    RecordingDialog* dialog = nullptr;
};
