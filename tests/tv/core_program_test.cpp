// The program loop on the headless screen: the pending event, cmQuit, idle on
// wake-ups, repaint and resize, the application palette and output flushing.
#include <gtest/gtest.h>

#include "tv/drawbuf.h"
#include "tv/headless.h"
#include "tv/program.h"
#include "tv/screen.h"

namespace {

// Counts idle steps and records each key code that reaches handleEvent before passing the event
// on, so tests can tell which loop turns did real work.
class CountingApp : public TApplication {
public:
    void idle() override {
        TApplication::idle();
        ++idles;
    }
    void handleEvent(TEvent& e) override {
        if (e.what == evKeyDown) keys.push_back(e.keyDown.keyCode);
        TApplication::handleEvent(e);
    }
    int idles = 0;
    std::vector<ushort> keys;
};

// One queued cmQuit ends run() on its first turn, and the first screen has already been drawn by
// then.
TEST(Program, FirstScreenAndQuit) {
    THeadlessTerminal* term = openHeadless(40, 10);
    CountingApp app;
    term->pushCommand(cmQuit);
    app.run();
    EXPECT_EQ(app.endState, cmQuit);
    // Desktop from row 1 to row 8 (one line kept for the menu bar, one for a
    // status line), background in application entry 1.
    EXPECT_EQ(term->attr(0, 1), 0x71);
    // The bottom right desktop cell is column 39, row 8; rows 0 and 9 keep the untouched attribute
    // 0x07.
    EXPECT_EQ(term->charAt(39, 8), 0x90);
    EXPECT_EQ(term->attr(0, 0), 0x07);
    EXPECT_EQ(term->attr(0, 9), 0x07);
    // Each of the 10 rows takes 41 characters of the text, so offset 41 is the first cell of row
    // 1, the desktop's background.
    EXPECT_EQ(term->screenText().size(), 10u * 41u);
    EXPECT_EQ(term->screenText().substr(41, 3), "\x90\x90\x90");
    // This application supplies no factories of its own, so neither a status line nor a menu bar
    // is built.
    EXPECT_EQ(TProgram::statusLine, nullptr);
    EXPECT_EQ(TProgram::menuBar, nullptr);
    EXPECT_EQ(TProgram::application, &app);
}

// putEvent fills a single pending slot, and getEvent empties that slot before it reads the
// terminal. So 'b' overwrites 'a', comes out first, and the terminal's 't' is still queued (one
// input left) until the second read.
TEST(Program, PendingSlotHoldsOneEventAheadOfTheTerminal) {
    THeadlessTerminal* term = openHeadless(40, 10);
    CountingApp app;
    term->pushKey('t');
    TEvent a, b, got;
    a.what = evKeyDown;
    a.keyDown.keyCode = 'a';
    b.what = evKeyDown;
    b.keyDown.keyCode = 'b';
    app.putEvent(a);
    app.putEvent(b);  // replaces a
    app.getEvent(got);
    EXPECT_EQ(got.what, evKeyDown);
    EXPECT_EQ(got.keyDown.keyCode, 'b');
    EXPECT_EQ(term->pendingInput(), 1u);
    app.getEvent(got);
    EXPECT_EQ(got.keyDown.keyCode, 't');
}

// Wake-up commands never reach handleEvent; only 'x' is recorded. Each of the three wake-ups adds
// one idle step to the single step taken before the first wait, giving 4.
TEST(Program, WakeUpsRunIdleAndNothingElse) {
    THeadlessTerminal* term = openHeadless(40, 10);
    CountingApp app;
    term->pushCommand(cmSysWakeup);
    term->pushKey('x');
    term->pushCommand(cmSysWakeup);
    term->pushCommand(cmSysWakeup);
    term->pushCommand(cmQuit);
    app.run();
    EXPECT_EQ(app.idles, 1 + 3);  // the step before the first wait, then one per wake-up
    EXPECT_EQ(app.keys, std::vector<ushort>{'x'});
}

// Checks that the idle step taken before the loop first blocks is drawn and flushed before the
// wait. Stamp shows the idle count as a digit in cell (0,0).
TEST(Program, OneIdleStepBeforeTheFirstWaitShowsInTheFirstScreen) {
    // The top left cell shows the number of idle steps taken.
    struct Stamp : TView {
        // Keeps a reference to the application's counter, so each draw reads the current count
        // rather than a copy taken at construction.
        explicit Stamp(const int& n) : TView(TRect(0, 0, 1, 1)), idles(n) {}
        void draw() override {
            TDrawBuffer b;
            b.moveChar(0, char('0' + idles), 0x07, 1);
            writeLine(0, 0, 1, 1, b);
        }
        const int& idles;
    };
    struct StampingApp : CountingApp {
        StampingApp() : stamp(new Stamp(idles)) { insert(stamp); }
        void idle() override {
            CountingApp::idle();
            stamp->drawView();
        }
        Stamp* stamp;
    };
    THeadlessTerminal* term = openHeadless(40, 10);
    StampingApp app;
    int idlesAtFirstWait = -1;
    uchar shownAtFirstWait = 0;
    // Runs when the terminal's input runs dry, which happens first at the loop's first wait. It
    // records what the screen shows at that moment, then queues a key and cmQuit to end the run.
    term->onDrained = [&] {
        // Only the first drain records; later drains would overwrite the first snapshot and queue
        // more input.
        if (idlesAtFirstWait >= 0) return;
        idlesAtFirstWait = app.idles;
        shownAtFirstWait = term->charAt(0, 0);
        term->pushKey('x');
        term->pushCommand(cmQuit);
    };
    app.run();
    EXPECT_EQ(idlesAtFirstWait, 1);
    EXPECT_EQ(shownAtFirstWait, '1');
    EXPECT_EQ(app.idles, 1);  // later reads take no step of their own
    EXPECT_EQ(app.keys, std::vector<ushort>{'x'});
}

// The desktop's view refuses the first cmQuit, so the loop goes on and handles 'y'. The second
// cmQuit is accepted, which makes asked equal 2.
TEST(Program, QuitIsRefusedWhileAViewIsNotValid) {
    struct Stubborn : TView {
        Stubborn() : TView(TRect(0, 0, 1, 1)) {}
        void draw() override {}
        // Other commands always pass. For cmQuit, asked rises on each call and passes from the
        // second call on.
        Boolean valid(ushort c) override { return c != cmQuit || ++asked > 1; }
        int asked = 0;
    };
    THeadlessTerminal* term = openHeadless(40, 10);
    CountingApp app;
    Stubborn* s = new Stubborn;
    TProgram::deskTop->insert(s);
    term->pushCommand(cmQuit);
    term->pushKey('y');
    term->pushCommand(cmQuit);
    app.run();
    EXPECT_EQ(s->asked, 2);
    EXPECT_EQ(app.keys, std::vector<ushort>{'y'});
}

// The terminal grows from 40x10 to 60x15, and the desktop keeps one row above and one below:
// (0,1)-(60,14). The window scales with the desktop: 20 of 40 columns becomes 30 of 60, and 6 of 8
// rows becomes 10 of 13.
TEST(Program, ResizeRelaysTheScreen) {
    THeadlessTerminal* term = openHeadless(40, 10);
    CountingApp app;
    TWindow* w = new TWindow(TRect(0, 0, 20, 6), "W", 1);
    app.insertWindow(w);
    term->resize(60, 15);
    term->pushCommand(cmQuit);
    app.run();
    EXPECT_EQ(TScreen::screenWidth, 60);
    EXPECT_EQ(TScreen::screenHeight, 15);
    EXPECT_EQ(app.size.x, 60);
    EXPECT_EQ(app.buffer, TScreen::screenBuffer);
    EXPECT_EQ(TProgram::deskTop->getBounds(), TRect(0, 1, 60, 14));
    EXPECT_EQ(term->attr(59, 13), 0x71);
    EXPECT_EQ(term->charAt(59, 13), 0x90);
    // The window grows with the desktop in proportion.
    EXPECT_EQ(w->getBounds(), TRect(0, 0, 30, 10));
    // Column 29 and screen row 1 are the resized window's top right corner, since desktop row 0 is
    // screen row 1.
    EXPECT_EQ(term->charAt(29, 1), 0xA8);
}

// A dialog follows none of the desktop's edges: a smaller screen clips it
// and leaves its size, and it is whole again once the screen has grown.
TEST(Program, ResizeLeavesADialogItsPlaceAndSize) {
    // The first run shrinks the screen to 30x8, and the second grows it to 70x24. The dialog's
    // bounds in desktop coordinates stay (10,2)-(50,16) through both.
    THeadlessTerminal* term = openHeadless(60, 20);
    CountingApp app;
    TDialog* d = new TDialog(TRect(10, 2, 50, 16), "D");
    app.insertWindow(d);
    term->resize(30, 8);
    term->pushCommand(cmQuit);
    app.run();
    EXPECT_EQ(d->getBounds(), TRect(10, 2, 50, 16));
    term->resize(70, 24);
    term->pushCommand(cmQuit);
    app.run();
    EXPECT_EQ(d->getBounds(), TRect(10, 2, 50, 16));
    // Desktop row 2 is screen row 3, so the top right corner is at column 49. The bottom row is
    // desktop row 15, which is screen row 16.
    EXPECT_EQ(term->charAt(49, 3), 0xA8);  // its top right and bottom left corners
    EXPECT_EQ(term->charAt(10, 16), 0xAB);
}

TEST(Program, RepaintRedrawsEverything) {
    THeadlessTerminal* term = openHeadless(20, 6);
    CountingApp app;
    // The 'A' cells are written straight into the screen and flushed, bypassing every view, so
    // only a full repaint can replace them with the desktop's 0x71 background and 0x90 character.
    TScreenCell junk[5] = {0x4141, 0x4141, 0x4141, 0x4141, 0x4141};
    TScreen::putCells(0, 2, junk, 5);
    TScreen::flush();
    ASSERT_EQ(term->charAt(0, 2), 'A');
    term->pushCommand(cmSysRepaint);
    term->pushCommand(cmQuit);
    app.run();
    EXPECT_EQ(term->cell(0, 2), TScreenCell(0x7190));
}

// Entry 1 of the application palette colours the desktop background, so changing it to 0x77 must
// show on a desktop cell. Index 0 is checked to hold 63 before the change.
TEST(Program, ReplacedPaletteColoursTheScreen) {
    THeadlessTerminal* term = openHeadless(20, 6);
    CountingApp app;
    TPalette saved = app.getPalette();
    EXPECT_EQ(saved[0], 63);
    TPalette mine(saved);
    mine[1] = 0x77;
    app.getPalette() = mine;
    // As a program does after replacing its palette: the desktop drops its
    // buffer when hidden and draws itself anew when shown.
    TProgram::deskTop->hide();
    TProgram::deskTop->show();
    TScreen::flush();
    EXPECT_EQ(term->attr(3, 3), 0x77);
    // Puts the original entries back through the same reference that was changed.
    app.getPalette() = saved;
}

// Five wake-ups give at least five loop turns, and each turn flushes once. Since no turn changed
// any cell, the flush seen at the last callback sent nothing.
TEST(Program, OutputIsFlushedOncePerTurnAndIdleTurnsSendNothing) {
    THeadlessTerminal* term = openHeadless(20, 6);
    CountingApp app;
    for (int i = 0; i < 5; ++i) term->pushCommand(cmSysWakeup);
    long before = term->flushCalls;
    int lastChanged = -1;
    runHeadless(app, [&] { lastChanged = int(term->cellsChangedLastFlush); });
    EXPECT_GE(term->flushCalls - before, 5);
    EXPECT_EQ(lastChanged, 0);
}

// When input runs out, runHeadless must end the dialog opened by execView inside a handler first,
// giving cmCancel, and then end the application's own loop with cmCancel.
TEST(Program, RunHeadlessEndsNestedLoopsWhenInputRunsOut) {
    THeadlessTerminal* term = openHeadless(40, 10);
    CountingApp app;
    (void)term;
    struct Opener : TView {
        Opener() : TView(TRect(0, 0, 1, 1)) { options |= ofPostProcess; }
        void draw() override {}
        void handleEvent(TEvent& e) override {
            // Clears the key before opening the dialog, so nothing else handles 'o' after the
            // nested loop returns.
            if (e.what == evKeyDown && e.keyDown.keyCode == 'o') {
                clearEvent(e);
                TDialog* d = new TDialog(TRect(2, 2, 20, 7), "D");
                result = TProgram::deskTop->execView(d);
                destroy(d);
            }
        }
        ushort result = 0;
    };
    Opener* o = new Opener;
    app.insert(o);
    term->pushKey('o');
    runHeadless(app);
    EXPECT_EQ(o->result, cmCancel);
    EXPECT_EQ(app.endState, cmCancel);
}

// The application uses the headless terminal already open instead of opening its own, and gives it
// back when destroyed, which leaves TScreen with no terminal.
TEST(Program, ApplicationGivesTheTerminalBack) {
    THeadlessTerminal* term = openHeadless(20, 6);
    {
        TApplication app;
        EXPECT_TRUE(term->isOpen);
        EXPECT_EQ(TScreen::terminal(), term);
    }
    EXPECT_EQ(TScreen::terminal(), nullptr);
}

}  // namespace
