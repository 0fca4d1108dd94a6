// Windows and dialogs on the program's desktop: modal runs with execView,
// default button, Esc, Tab, frames and shadows, and the menu command while a
// dialog runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tv/headless.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

// A push button reduced to what the dialog needs: it answers the default
// broadcast when it is the default, and sends its command on Space.
class TestButton : public TView {
public:
    TestButton(const TRect& r, ushort cmd, bool isDefault) : TView(r), command(cmd), amDefault(isDefault) {
        options |= ofSelectable | ofPostProcess;
        eventMask |= evBroadcast;
    }
    void draw() override {}
    void press() {
        ++presses;
        TEvent e;
        e.what = evCommand;
        e.message.command = command;
        e.message.infoPtr = this;
        putEvent(e);
    }
    void handleEvent(TEvent& e) override {
        TView::handleEvent(e);
        if (e.what == evBroadcast && e.message.command == cmDefault && amDefault) {
            press();
            clearEvent(e);
        } else if (e.what == evKeyDown && e.keyDown.keyCode == ' ' && (state & sfFocused)) {
            press();
            clearEvent(e);
        }
    }
    ushort command;
    bool amDefault;
    int presses = 0;
};

struct DialogFixture : testing::Test {
    THeadlessTerminal* term = openHeadless(40, 12);
    TApplication* app = new TApplication;
    TDialog* dlg = nullptr;
    TestButton* ok = nullptr;
    TestButton* cancel = nullptr;
    TestButton* other = nullptr;

    void build() {
        dlg = new TDialog(TRect(5, 2, 25, 8), "Hi");
        ok = new TestButton(TRect(2, 2, 6, 3), cmOK, true);
        other = new TestButton(TRect(7, 2, 11, 3), 1000, false);
        cancel = new TestButton(TRect(12, 2, 16, 3), cmCancel, false);
        dlg->insert(ok);
        dlg->insert(other);
        dlg->insert(cancel);
        dlg->selectNext(False);
    }
    ~DialogFixture() override {
        delete dlg;
        delete app;
    }
};

TEST_F(DialogFixture, EnterPressesTheDefaultButton) {
    build();
    term->pushKey(kbEnter);
    EXPECT_EQ(execHeadless(TProgram::deskTop, dlg), cmOK);
    EXPECT_EQ(ok->presses, 1);
    EXPECT_EQ(dlg->owner, nullptr);  // taken out again after the run
}

TEST_F(DialogFixture, EscCancels) {
    build();
    term->pushKey(kbEsc);
    EXPECT_EQ(execHeadless(TProgram::deskTop, dlg), cmCancel);
    EXPECT_EQ(ok->presses, 0);
}

TEST_F(DialogFixture, TabAndShiftTabMoveTheFocus) {
    build();
    std::vector<TView*> focus;
    term->pushKeys({kbTab, kbTab});
    execHeadless(TProgram::deskTop, dlg, [&] {
        focus.push_back(dlg->current);
        term->pushKey(kbShiftTab);
        term->pushKey(' ');  // presses the focused (middle) button: 1000 is not a dialog-ending command
        term->pushKey(kbTab);
        term->pushKey(kbTab);  // wraps to the first
        term->pushKey(' ');
    });
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0], cancel);
    EXPECT_EQ(other->presses, 1);
    EXPECT_EQ(ok->presses, 1);
}

TEST_F(DialogFixture, DialogDrawsFrameTitleAndShadow) {
    build();
    execHeadless(TProgram::deskTop, dlg, [&] {
        // Screen rows: the desktop starts at row 1, so the dialog spans rows 3..8, columns 5..24.
        std::string top = term->rowText(3);
        EXPECT_EQ(uchar(top[5]), 0xA5);   // double-line corner: the dialog is active
        EXPECT_EQ(uchar(top[6]), 0xA0);
        EXPECT_EQ(uchar(top[24]), 0xA8);
        EXPECT_EQ(top.substr(13, 4), " Hi ");
        EXPECT_EQ(uchar(term->rowText(8)[5]), 0xAB);
        EXPECT_EQ(uchar(term->rowText(5)[5]), 0xA1);
        EXPECT_EQ(term->attr(5, 3), 0x7F);   // gray dialog, active frame
        EXPECT_EQ(term->attr(6, 4), 0x7F);   // interior, filled by the frame
        // Shadow: two columns right from the second row, one row below from two columns in.
        EXPECT_EQ(term->attr(25, 3), 0x71);
        EXPECT_EQ(term->attr(25, 4), shadowAttr);
        EXPECT_EQ(term->attr(26, 8), shadowAttr);
        EXPECT_EQ(term->attr(27, 8), 0x71);
        EXPECT_EQ(term->attr(6, 9), 0x71);
        EXPECT_EQ(term->attr(7, 9), shadowAttr);
        EXPECT_EQ(term->attr(26, 9), shadowAttr);
        EXPECT_EQ(term->charAt(26, 9), 0x90);  // the background's character stays
    });
    TScreen::flush();
    EXPECT_EQ(term->attr(25, 4), 0x71);  // gone with the dialog
    EXPECT_EQ(term->charAt(5, 3), 0x90);
}

TEST_F(DialogFixture, ValidRefusalKeepsTheDialogOpen) {
    struct Picky : TestButton {
        using TestButton::TestButton;
        Boolean valid(ushort c) override { return c != cmOK || ++asked > 1; }
        int asked = 0;
    };
    dlg = new TDialog(TRect(5, 2, 25, 8), "Hi");
    Picky* p = new Picky(TRect(2, 2, 6, 3), cmOK, true);
    dlg->insert(p);
    term->pushKeys({kbEnter, kbEnter});
    EXPECT_EQ(execHeadless(TProgram::deskTop, dlg), cmOK);
    EXPECT_EQ(p->asked, 2);
}

// Stands for the menu bar: a pre-process view of the program that takes cmMenu.
class MenuSpy : public TView {
public:
    MenuSpy() : TView(TRect(0, 0, 1, 1)) { options |= ofPreProcess; }
    void draw() override {}
    void handleEvent(TEvent& e) override {
        if (e.what == evCommand && e.message.command == cmMenu) {
            ++menus;
            clearEvent(e);
        }
    }
    int menus = 0;
};

TEST_F(DialogFixture, MenuCommandReachesTheMenuBarWhileADialogRuns) {
    MenuSpy* spy = new MenuSpy;
    app->insert(spy);
    build();
    term->pushCommand(cmMenu);
    term->pushKey(' ');  // the dialog still runs: the focused button is pressed
    EXPECT_EQ(execHeadless(TProgram::deskTop, dlg), cmOK);
    EXPECT_EQ(spy->menus, 1);

    term->pushCommand(cmMenu);  // and in the program's own loop, exactly once
    runHeadless(*app);
    EXPECT_EQ(spy->menus, 2);
}

// A program whose event filter turns 'q' into Esc: it acts inside dialogs too.
class FilterApp : public TApplication {
public:
    void getEvent(TEvent& e) override {
        TApplication::getEvent(e);
        if (e.what == evKeyDown && e.keyDown.keyCode == 'q') e.keyDown.keyCode = kbEsc;
    }
};

TEST(DialogFilter, DialogsFetchEventsThroughTheProgram) {
    THeadlessTerminal* term = openHeadless(40, 12);
    FilterApp app;
    TDialog* dlg = new TDialog(TRect(5, 2, 25, 8), "Hi");
    term->pushKey('q');
    EXPECT_EQ(execHeadless(TProgram::deskTop, dlg), cmCancel);
    delete dlg;
}

TEST_F(DialogFixture, WindowsCloseAndAreSelectedByNumber) {
    TWindow* w1 = new TWindow(TRect(0, 0, 20, 8), "One", 1);
    TWindow* w2 = new TWindow(TRect(5, 2, 25, 10), "Two", 2);
    ASSERT_EQ(app->insertWindow(w1), w1);
    ASSERT_EQ(app->insertWindow(w2), w2);
    EXPECT_EQ(TProgram::deskTop->current, w2);
    EXPECT_TRUE(TView::commandEnabled(cmClose));
    term->pushKey(kbAlt1);
    runHeadless(*app, [&] {
        EXPECT_EQ(TProgram::deskTop->current, w1);
        EXPECT_EQ(TProgram::deskTop->first(), w1);
        EXPECT_EQ(term->charAt(0, 1), 0xA5);  // the selected window has the double frame
        EXPECT_EQ(term->charAt(24, 3), 0x83);  // the other the single one
        std::string t = term->rowText(1);
        EXPECT_EQ(t.substr(7, 5), " One ");
        EXPECT_EQ(uchar(t[16]), '1');
        term->pushCommand(cmClose);
    });
    EXPECT_EQ(TProgram::deskTop->current, w2);
    EXPECT_EQ(TProgram::deskTop->indexOf(w2), 1);  // front of: w2, background
}

TEST_F(DialogFixture, InvalidViewsAreNotInserted) {
    struct Refusing : TWindow {
        Refusing() : TWindowInit(&TWindow::initFrame), TWindow(TRect(0, 0, 20, 6), "x", 0) {}
        Boolean valid(ushort c) override { return c != cmValid; }
    };
    EXPECT_EQ(app->insertWindow(new Refusing), nullptr);
    EXPECT_EQ(app->validView(nullptr), nullptr);
}

TEST_F(DialogFixture, ExecuteDialogMovesData) {
    struct Data : TestButton {
        using TestButton::TestButton;
        ushort dataSize() override { return 2; }
        void getData(void* r) override { *static_cast<ushort*>(r) = v; }
        void setData(void* r) override { v = ushort(*static_cast<ushort*>(r) + 1); }
        ushort v = 0;
    };
    TDialog* d = new TDialog(TRect(5, 2, 25, 8), "Hi");
    d->insert(new Data(TRect(2, 2, 6, 3), cmOK, true));
    ushort value = 41;
    term->pushKey(kbEnter);
    THeadlessTerminal* t = term;
    t->onDrained = [] { FAIL() << "the dialog should have ended"; };
    EXPECT_EQ(app->executeDialog(d, &value), cmOK);
    t->onDrained = nullptr;
    EXPECT_EQ(value, 42);
}

}  // namespace

namespace {

TEST_F(DialogFixture, CursorFollowsTheFocusAndGoesWithTheDialog) {
    build();
    struct Typing : TestButton {
        Typing(const TRect& r) : TestButton(r, 1000, false) {
            showCursor();
            setCursor(1, 0);
        }
    };
    Typing* t = new Typing(TRect(2, 4, 10, 5));
    dlg->insert(t);
    dlg->selectNext(False);
    term->pushKeys({kbTab, kbTab, kbTab});  // ok -> other -> cancel -> the typing view
    bool visible = false;
    TPoint where{0, 0};
    execHeadless(TProgram::deskTop, dlg, [&] {
        visible = term->cursorVisible();
        where = term->cursorPos();
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(where, (TPoint{5 + 2 + 1, 1 + 2 + 4}));
    EXPECT_FALSE(term->cursorVisible());
}

}  // namespace
