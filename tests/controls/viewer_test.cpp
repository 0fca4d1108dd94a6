// The read-only text viewer and its window on the headless screen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "controls/viewer.h"
#include "tests/controls/dialogs_fixture.h"

namespace {

struct HookCall {
    int dialog;
    std::string name, reason;
};
std::vector<HookCall> hookCalls;

ushort recordingHook(int dialog, const char* name, const char* reason) {
    hookCalls.push_back({dialog, name ? name : "", reason ? reason : ""});
    return cmCancel;
}

class ViewerTest : public DialogScreen {
protected:
    void SetUp() override {
        DialogScreen::SetUp();
        hookCalls.clear();
        viewerDialog = recordingHook;
    }
    void TearDown() override {
        viewerDialog = defViewerDialog;
        TViewer::maxBufSize = size_t(1) << 30;
        TViewer::firstReadSize = size_t(1) << 20;
        TViewer::sliceSize = size_t(16) << 20;
        TViewer::sliceMilliseconds = 25;
        DialogScreen::TearDown();
    }
    // A viewer window of 40 x 10 (a text area of 38 x 8) on the file
    // holding bytes, active on the desktop.
    TViewer* open(const std::string& bytes, TRect r = TRect(0, 0, 40, 10)) {
        const std::string path = tmp / "log.txt";
        filetest::writeFile(path, bytes);
        return openPath(path, r);
    }
    TViewer* openPath(const std::string& path, TRect r = TRect(0, 0, 40, 10)) {
        window = new TViewWindow(r, path.c_str(), 1);
        TProgram::deskTop->insert(window);
        window->select();
        TScreen::flush();
        return window->viewer;
    }
    void keys(std::initializer_list<ushort> codes) { press(window, codes); }
    // One turn of the program's loop: its next event handled, the screen shown.
    void turn() {
        TEvent e;
        app->getEvent(e);
        if (e.what != evNothing)
            app->handleEvent(e);
        TScreen::flush();
    }
    // Slices of the rest are as large as asked, however long they take.
    void slicesOf(size_t bytes) {
        TViewer::sliceSize = bytes;
        TViewer::sliceMilliseconds = 1 << 30;
    }
    std::string title() { return row(window, 0, window->size.x); }
    TPoint cur() const { return window->viewer->curPos; }

    TViewWindow* window = nullptr;
};

TEST_F(ViewerTest, EmptyFileIsOneEmptyLineWhereNoKeyMoves) {
    TViewer* v = open("");
    EXPECT_TRUE(v->valid(cmValid));
    EXPECT_EQ(v->limit, (TPoint{256, 1}));
    for (ushort k : {kbDown, kbUp, kbRight, kbLeft, kbEnd, kbPgDn, kbCtrlPgDn, kbCtrlRight, kbCtrlA}) {
        keys({k});
        EXPECT_EQ(cur(), (TPoint{0, 0})) << std::hex << k;
        EXPECT_EQ(v->curPtr, 0u);
    }
    EXPECT_EQ(row(v, 0, 38), std::string(38, ' '));
}

TEST_F(ViewerTest, MovesAtTheEdgesOfLinesAndText) {
    TViewer* v = open("abc\ndef\n");  // three lines, the last empty
    EXPECT_EQ(v->limit.y, 3);
    keys({kbUp});  // Up on the first line: the text's start
    EXPECT_EQ(v->curPtr, 0u);
    keys({kbLeft});
    EXPECT_EQ(v->curPtr, 0u);
    keys({kbRight, kbRight, kbRight});  // the line's end position
    EXPECT_EQ(cur(), (TPoint{3, 0}));
    keys({kbRight});  // the next line's start
    EXPECT_EQ(cur(), (TPoint{0, 1}));
    keys({kbDown});  // onto the empty last line
    EXPECT_EQ(cur(), (TPoint{0, 2}));
    EXPECT_EQ(v->curPtr, 8u);
    keys({kbDown, kbRight});  // Down on the last line, Right at the end: stay
    EXPECT_EQ(v->curPtr, 8u);
    keys({kbCtrlPgUp});
    EXPECT_EQ(cur(), (TPoint{0, 0}));
    keys({kbCtrlPgDn});
    EXPECT_EQ(cur(), (TPoint{0, 2}));

    TViewer* w = open("one\ntwo");  // no final newline: Down on the last line goes to the end
    keys({kbRight, kbDown, kbDown});
    EXPECT_EQ(w->curPtr, 7u);
    EXPECT_EQ(cur(), (TPoint{3, 1}));
}

TEST_F(ViewerTest, BytesTabsAndColumnsAsDrawn) {
    std::string bytes = "a\tb\r\x01z\x80\xC1y\tx\n12345678\t|\n";
    bytes += std::string(1, '\0') + "\x1B" + "end";
    TViewer* v = open(bytes);
    EXPECT_EQ(row(v, 0, 20), "a       b .z..y x   ");
    EXPECT_EQ(row(v, 1, 20), "12345678        |   ");
    EXPECT_EQ(row(v, 2, 20), "..end               ");
    // Every cell in the normal text colour.
    const uchar normal = attrAt(v, 0, 0);
    for (int x = 0; x < 38; ++x)
        EXPECT_EQ(attrAt(v, x, 1), normal) << x;
    // Columns follow the tabs: End on the first line is column 17.
    keys({kbEnd});
    EXPECT_EQ(cur(), (TPoint{17, 0}));
    // Down keeps the column; a column inside a tab puts the cursor before it.
    keys({kbCtrlPgUp, kbRight, kbRight, kbDown});  // column 8, after the tab
    EXPECT_EQ(cur(), (TPoint{8, 1}));
    keys({kbLeft, kbLeft, kbLeft, kbLeft, kbUp});  // column 4 lies inside line 0's tab
    EXPECT_EQ(cur(), (TPoint{1, 0}));
    keys({kbDown});
    EXPECT_EQ(cur(), (TPoint{1, 1}));
    // The indicator shows line:column, one-based, with the modified mark.
    const std::string bottom = term->rowText(window->makeGlobal(TPoint{0, 9}).y);
    EXPECT_NE(bottom.find(" 2:2 "), std::string::npos) << bottom;
    EXPECT_EQ((uchar)bottom[window->makeGlobal(TPoint{2, 0}).x], 0x0F);
}

TEST_F(ViewerTest, LimitCoversTheLongestLine) {
    struct {
        std::string text;
        int width, lines;
    } cases[] = {
        {std::string(300, 'x') + "\n", 303, 2},
        {std::string(254, 'x') + "\n" + std::string(255, 'y') + "\n", 256, 3},
        {std::string(900, 'x'), 903, 1},  // a last line without "\n" is measured like the others
        {"a\n" + std::string(300, 'x'), 303, 2},
        {std::string(40, '\t') + "\n", 323, 2},  // tabs count as the columns they fill
        {"a\nb\nc", 256, 3},
    };
    for (const auto& c : cases) {
        TViewer* v = open(c.text);
        EXPECT_EQ(v->limit, (TPoint{c.width, c.lines})) << c.text.size();
    }
}

TEST_F(ViewerTest, EndOfALongLastLineWithoutLineEndScrollsIntoView) {
    TViewer* v = open(std::string(990, 'x') + "0123456789");  // 1,000 characters, no "\n"
    keys({kbEnd});
    EXPECT_EQ(cur(), (TPoint{1000, 0}));
    EXPECT_EQ(row(v, 0, 38), std::string(27, 'x') + "0123456789 ");
    EXPECT_EQ(term->cursorPos(), v->makeGlobal(TPoint{37, 0}));
}

// Lines "line 00\n" to "line 39\n", eight bytes each.
std::string fortyLines() {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += std::string("line ") + char('0' + i / 10) + char('0' + i % 10) + "\n";
    return text;
}

TEST_F(ViewerTest, FirstScreenFromTheFirstPieceThenTheWholeText) {
    TViewer::firstReadSize = 60;  // seven lines and "line" of the eighth
    TViewer* v = open(fortyLines());
    EXPECT_EQ(v->bufLen, 60u);
    EXPECT_EQ(v->limit.y, 8);
    EXPECT_EQ(row(v, 6, 8), "line 06 ");
    EXPECT_EQ(row(v, 7, 8), "line    ");
    v->readRest();
    TScreen::flush();
    EXPECT_EQ(v->bufLen, 320u);
    EXPECT_EQ(v->limit, (TPoint{256, 41}));
    EXPECT_EQ(row(v, 7, 8), "line 07 ");
    EXPECT_EQ(cur(), (TPoint{0, 0}));
    // Without the call, a key acts on what is read: Ctrl-PgDn goes to the
    // end read so far, and the rest comes in the program's next turn.
    TViewer* w = open(fortyLines());
    EXPECT_EQ(w->bufLen, 60u);
    keys({kbCtrlPgDn});
    EXPECT_EQ(w->bufLen, 60u);
    EXPECT_EQ(cur(), (TPoint{4, 7}));
    turn();
    EXPECT_EQ(w->bufLen, 320u);
    EXPECT_EQ(cur(), (TPoint{4, 7}));
    keys({kbCtrlPgDn});
    EXPECT_EQ(cur(), (TPoint{0, 40}));
    EXPECT_EQ(row(w, 6, 8), "line 39 ");
}

TEST_F(ViewerTest, ReadsTheRestBetweenEventsSayingHowFarInTheTitle) {
    TViewer::firstReadSize = 60;
    slicesOf(80);
    TViewer* v = open(fortyLines());
    struct {
        size_t held;
        int lines;
        const char* title;     // "": none
        const char* lastRow;   // the text area's row 7
    } steps[] = {
        {60, 8, " 18% read ", "line    "},
        {140, 18, " 43% read ", "line 07 "},
        {220, 28, " 68% read ", "line 07 "},
        {300, 38, " 93% read ", "line 07 "},
        {320, 41, "", "line 07 "},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(v->bufLen, step.held);
        EXPECT_EQ(v->limit.y, step.lines) << step.held;
        if (*step.title)
            EXPECT_NE(title().find(step.title), std::string::npos) << title();
        else
            EXPECT_EQ(title().find('%'), std::string::npos) << title();
        EXPECT_EQ(row(v, 7, 8), step.lastRow) << step.held;
        // The loop does not wait for input while the read goes on.
        const long wakeups = term->wakeups, polls = term->polls;
        turn();
        EXPECT_EQ(term->wakeups, wakeups + (step.held == 320 ? 1 : 0)) << step.held;
        EXPECT_EQ(term->polls, polls + (step.held == 320 ? 0 : 1)) << step.held;
    }
    // Done: the loop waits for input again.
    const long polls = term->polls;
    turn();
    EXPECT_EQ(term->polls, polls);
    EXPECT_EQ(std::string(v->text(), v->bufLen), fortyLines());
}

TEST_F(ViewerTest, WhatATurnDrewIsShownBeforeTheNextSliceIsRead) {
    // The window notes, as each slice begins, its title, first text row and
    // indicator as the terminal shows them.
    struct Shown {
        std::string title, firstRow, indicator;
    };
    struct Window : TViewWindow {
        Window(const TRect& r, const char* name, THeadlessTerminal* t) : TViewWindow(r, name, 1), term(t) {}
        bool runSlice() override {
            const auto shownRow = [this](int y) {
                const TPoint g = makeGlobal(TPoint{0, y});
                return term->rowText(g.y).substr(size_t(g.x), size_t(size.x));
            };
            shown.push_back({shownRow(0), shownRow(1), shownRow(size.y - 1)});
            return TViewWindow::runSlice();
        }
        THeadlessTerminal* term;
        std::vector<Shown> shown;
    };
    TViewer::firstReadSize = 60;
    slicesOf(80);
    const std::string path = tmp / "log.txt";
    filetest::writeFile(path, fortyLines());
    // Opened as a command opens it: nothing shown yet.
    Window* w = new Window(TRect(0, 0, 40, 10), path.c_str(), term);
    TProgram::deskTop->insert(w);
    w->select();
    term->pushKeys({kbDown, kbDown});
    runHeadless(*app);
    const struct {
        const char *title, *indicator;
    } expected[] = {
        {" 18% read ", " 1:1 "},  // the first screen, before any of the rest is read
        {" 43% read ", " 2:1 "},  // each key polled after a slice, shown before the next
        {" 68% read ", " 3:1 "},
        {" 93% read ", " 3:1 "},
    };
    ASSERT_EQ(w->shown.size(), std::size(expected));
    for (size_t i = 0; i < w->shown.size(); ++i) {
        const Shown& s = w->shown[i];
        EXPECT_NE(s.title.find(expected[i].title), std::string::npos) << i << ": " << s.title;
        EXPECT_EQ(s.firstRow.substr(1, 8), "line 00 ") << i;
        EXPECT_NE(s.indicator.find(expected[i].indicator), std::string::npos) << i << ": " << s.indicator;
    }
    EXPECT_EQ(w->viewer->bufLen, 320u);
}

// The names of the files this process holds open.
std::vector<std::string> openFiles() {
    std::vector<std::string> names;
    for (int fd = 0; fd < 1024; ++fd) {
        char link[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
        if (n > 0)
            names.emplace_back(link, (size_t)n);
    }
    return names;
}

TEST_F(ViewerTest, EscClosesAWindowStillReadingAndTheReadStops) {
    // A sparse file of 2 GiB: NUL bytes, shown as ".", all on one line; the
    // view stops at 1 GiB.
    const std::string big = tmp / "big.log";
    int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    if (ftruncate(fd, off_t(2) << 30) != 0) {
        ::close(fd);
        GTEST_SKIP() << "no sparse files here";
    }
    ::close(fd);
    slicesOf(8 << 20);
    struct ClosingWindow : TViewWindow {
        using TViewWindow::TViewWindow;
        void close() override {
            heldAtClose = viewer->bufLen;
            TViewWindow::close();
        }
        size_t heldAtClose = 0;
    };
    static size_t held;
    struct Window : ClosingWindow {
        using ClosingWindow::ClosingWindow;
        ~Window() override { held = heldAtClose; }
    };
    held = 0;
    window = new Window(TRect(0, 0, 60, 10), big.c_str(), 1);
    TProgram::deskTop->insert(window);
    window->select();
    TScreen::flush();
    TViewer* v = window->viewer;
    EXPECT_NE(title().find(" The view stops at 1 GiB, 0% read "), std::string::npos) << title();
    EXPECT_EQ(row(v, 0, 38), std::string(38, '.'));
    turn();
    turn();
    EXPECT_EQ(v->bufLen, size_t(17) << 20);
    EXPECT_NE(title().find(" The view stops at 1 GiB, 1% read "), std::string::npos) << title();
    // A key that needs the end acts on what is read.
    term->pushKey(kbCtrlPgDn);
    turn();
    EXPECT_EQ(v->curPtr, size_t(25) << 20);
    EXPECT_EQ(cur(), (TPoint{25 << 20, 0}));
    const std::vector<std::string> before = openFiles();
    EXPECT_NE(std::find(before.begin(), before.end(), big), before.end());
    term->pushKey(kbEsc);
    turn();
    EXPECT_EQ(held, size_t(33) << 20);
    EXPECT_EQ(TProgram::deskTop->current, nullptr);
    const std::vector<std::string> after = openFiles();
    EXPECT_EQ(std::find(after.begin(), after.end(), big), after.end());
    // Nothing is read any more: the loop waits for input again.
    const long polls = term->polls, wakeups = term->wakeups;
    turn();
    EXPECT_EQ(term->polls, polls);
    EXPECT_EQ(term->wakeups, wakeups + 1);
}

TEST_F(ViewerTest, ReadInPiecesTheTextIsMeasuredAsAtOnce) {
    // Over 256 KiB of letters, tabs and line ends, with lines up to some
    // thousand columns, read with first pieces of every size.
    std::mt19937 random(19);
    std::string text;
    while (text.size() < (600u << 10)) {
        const unsigned r = random() % 1000;
        text += r < 20 ? '\n' : r < 60 ? '\t' : char('a' + r % 26);
    }
    text += std::string(3000, 'x');  // a long last line without a line end
    TViewer* whole = open(text);
    const TPoint limit = whole->limit;
    ASSERT_EQ(whole->bufLen, text.size());
    for (size_t first : {size_t(1), size_t(4095), size_t(4096), size_t(300000), text.size() - 1}) {
        TViewer::firstReadSize = first;
        TViewer* v = open(text);
        v->readRest();
        ASSERT_EQ(v->bufLen, text.size()) << first;
        EXPECT_EQ(std::memcmp(v->text(), text.data(), text.size()), 0) << first;
        EXPECT_EQ(v->limit, limit) << first;
    }
}

TEST_F(ViewerTest, KeepsShowingWhatWasReadWhenTheFileShrinksOrIsRemoved) {
    const std::string path = tmp / "log.txt";
    TViewer* v = open(fortyLines());
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    keys({kbCtrlPgDn});
    EXPECT_EQ(row(v, 6, 8), "line 39 ");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    keys({kbCtrlPgUp});
    EXPECT_EQ(row(v, 0, 8), "line 00 ");
    EXPECT_EQ(row(v, 7, 8), "line 07 ");
    EXPECT_EQ(v->bufLen, 320u);
    // Between the first piece and the rest: what the file still holds.
    TViewer::firstReadSize = 16;
    v = open(fortyLines());
    ASSERT_EQ(::truncate(path.c_str(), 28), 0);
    v->readRest();
    EXPECT_EQ(std::string(v->text(), v->bufLen), fortyLines().substr(0, 28));
    EXPECT_EQ(v->limit.y, 4);
    v = open(fortyLines());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    v->readRest();
    EXPECT_EQ(std::string(v->text(), v->bufLen), fortyLines());
}

TEST_F(ViewerTest, SaysWhereAViewOverTheLimitStops) {
    TViewer::maxBufSize = 64 << 10;
    const std::string big = tmp / "big.log", full = tmp / "full.log";
    for (const std::string& path : {big, full}) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, path == big ? (64 << 10) + 1 : 64 << 10), 0);  // sparse
        ASSERT_EQ(pwrite(fd, "first line\n", 11, 0), 11);
        ::close(fd);
    }
    TViewer* v = openPath(big);
    EXPECT_EQ(v->bufLen, 64u << 10);
    EXPECT_NE(row(window, 0, 40).find(" The view stops at 64 KiB "), std::string::npos) << row(window, 0, 40);
    EXPECT_EQ(row(v, 0, 10), "first line");
    openPath(full);
    EXPECT_EQ(row(window, 0, 40).find("stops"), std::string::npos) << row(window, 0, 40);
    // A file that tells no size: the view stops where the limit is reached.
    TViewer::maxBufSize = 16;
    openPath("/proc/self/status");
    EXPECT_NE(row(window, 0, 40).find(" The view stops at 16 bytes "), std::string::npos) << row(window, 0, 40);
}

TEST_F(ViewerTest, WordStarKeysQuickPrefixAndDeadKeys) {
    TViewer* v = open("alpha beta_2 gamma\nsecond line\nthird\n");
    keys({kbCtrlF});
    EXPECT_EQ(v->curPtr, 6u);
    keys({kbCtrlF});
    EXPECT_EQ(v->curPtr, 13u);
    keys({kbCtrlA});
    EXPECT_EQ(v->curPtr, 6u);
    keys({kbCtrlX, kbCtrlD});
    EXPECT_EQ(cur(), (TPoint{7, 1}));
    keys({kbCtrlE, kbCtrlS});
    EXPECT_EQ(cur(), (TPoint{6, 0}));
    // Ctrl-Q C: end; Ctrl-Q R, Ctrl-Q r and Ctrl-Q Ctrl-R: start.
    for (ushort second : {ushort('R'), ushort('r'), kbCtrlR}) {
        keys({kbCtrlQ, 'C'});
        EXPECT_EQ(cur(), (TPoint{0, 3}));
        keys({kbCtrlQ, second});
        EXPECT_EQ(cur(), (TPoint{0, 0})) << second;
    }
    keys({kbCtrlQ, 'd'});
    EXPECT_EQ(cur(), (TPoint{18, 0}));
    keys({kbCtrlQ, 0x1F73});  // Ctrl-Q s: line start
    EXPECT_EQ(cur(), (TPoint{0, 0}));
    // Ctrl-K then any key, editing keys and typed text change nothing.
    const std::string before(v->text(), v->bufLen);
    const std::string shown = row(v, 0, 38);
    for (ushort k : {kbCtrlK, ushort('x'), kbCtrlK, kbRight, kbCtrlG, kbCtrlY, kbDel, kbCtrlT, kbBack, ushort('q'),
                     kbTab, kbEnter, kbShiftIns, kbCtrlU}) {
        keys({k});
        EXPECT_EQ(cur(), (TPoint{0, 0})) << std::hex << k;
    }
    EXPECT_EQ(std::string(v->text(), v->bufLen), before);
    EXPECT_EQ(row(v, 0, 38), shown);
    EXPECT_EQ(v->keyState, 0);
}

TEST_F(ViewerTest, PagesScrollingAndCentringAfterTheBars) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    TViewer* v = open(text);  // 8 rows shown
    keys({kbPgDn});
    EXPECT_EQ(cur(), (TPoint{0, 7}));
    EXPECT_EQ(v->delta.y, 0);
    keys({kbDown});
    EXPECT_EQ(v->delta.y, 1);
    EXPECT_EQ(row(v, 0, 10), "line 1    ");
    keys({kbCtrlPgDn});
    EXPECT_EQ(cur(), (TPoint{0, 100}));
    EXPECT_EQ(v->delta.y, 93);
    EXPECT_EQ(v->vScrollBar->value, 93);
    EXPECT_EQ(v->vScrollBar->maxVal, 101 - 8);
    EXPECT_EQ(row(v, 6, 10), "line 99   ");
    // The bar moves the view; the cursor stays where it was.
    v->vScrollBar->setValue(10);
    EXPECT_EQ(v->delta.y, 10);
    EXPECT_EQ(row(v, 0, 10), "line 10   ");
    EXPECT_EQ(cur(), (TPoint{0, 100}));
    // The cursor is off the screen: the next move centres its line.
    keys({kbCtrlPgUp, kbPgDn, kbPgDn, kbPgDn, kbPgDn, kbPgDn, kbPgDn, kbPgDn});
    EXPECT_EQ(cur(), (TPoint{0, 49}));
    v->vScrollBar->setValue(0);
    keys({kbDown});
    EXPECT_EQ(cur(), (TPoint{0, 50}));
    EXPECT_EQ(v->delta.y, 50 - 4);
    EXPECT_EQ(row(v, 4, 10), "line 50   ");
    // Bars and indicator show only while the viewer is active.
    EXPECT_TRUE(v->vScrollBar->getState(sfVisible));
    EXPECT_TRUE(v->indicator->getState(sfVisible));
    v->setState(sfActive, False);
    EXPECT_FALSE(v->vScrollBar->getState(sfVisible));
    EXPECT_FALSE(v->hScrollBar->getState(sfVisible));
    EXPECT_FALSE(v->indicator->getState(sfVisible));
}

TEST_F(ViewerTest, BarsFollowBeyondSixteenBits) {
    TViewer* v = open(std::string(70000, '\n') + std::string(70000, 'w') + "\n");
    EXPECT_EQ(v->limit, (TPoint{70003, 70002}));
    keys({kbCtrlPgDn});
    EXPECT_EQ(cur(), (TPoint{0, 70001}));
    EXPECT_EQ(v->vScrollBar->maxVal, 70002 - 8);
    EXPECT_EQ(v->vScrollBar->value, v->delta.y);
    EXPECT_EQ(v->delta.y, 70002 - 8);
    keys({kbUp, kbEnd});
    EXPECT_EQ(cur(), (TPoint{70000, 70000}));
    EXPECT_EQ(v->hScrollBar->value, v->delta.x);
    EXPECT_EQ(v->delta.x, 70000 - 38 + 1);
    EXPECT_EQ(row(v, 6, 38), std::string(37, 'w') + " ");
    // The bar moves the view back to the top.
    v->vScrollBar->setValue(0);
    EXPECT_EQ(v->delta.y, 0);
}

TEST_F(ViewerTest, MousePlacesTheCursor) {
    TViewer* v = open("first line\nsecond\nthird line here\n");
    auto at = [&](int x, int y) { return v->makeGlobal(TPoint{x, y}); };
    // The button is released at once (the loop reads the queued release).
    term->pushEvent(mouse(evMouseUp, at(4, 2)));
    TEvent e = mouse(evMouseDown, at(4, 2));
    v->handleEvent(e);
    EXPECT_EQ(cur(), (TPoint{4, 2}));
    EXPECT_EQ(e.what, evNothing);
    // Beyond a line's end: the line's end; moves while held follow the mouse.
    term->pushEvent(mouse(evMouseMove, at(30, 1)));
    term->pushEvent(mouse(evMouseUp, at(30, 1)));
    e = mouse(evMouseDown, at(2, 0));
    v->handleEvent(e);
    EXPECT_EQ(cur(), (TPoint{6, 1}));
    // A double click goes to the start of the next line.
    term->pushEvent(mouse(evMouseUp, at(3, 0)));
    e = mouse(evMouseDown, at(3, 0), true);
    v->handleEvent(e);
    EXPECT_EQ(cur(), (TPoint{0, 1}));
}

TEST_F(ViewerTest, WindowLimitsEscAndInsertMode) {
    TViewer* v = open("text\n");
    TPoint min, max;
    window->sizeLimits(min, max);
    EXPECT_EQ(min, (TPoint{24, 6}));
    keys({kbIns});
    EXPECT_TRUE(v->overwrite);
    EXPECT_TRUE(v->getState(sfCursorIns));
    TEvent e = command(evBroadcast, cmUpdateTitle);
    window->handleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    // Esc closes (and destroys) the window.
    e = key(kbEsc);
    window->handleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    EXPECT_EQ(TProgram::deskTop->first(), TProgram::deskTop->background);
}

TEST_F(ViewerTest, FilesThatCannotBeShownAreReportedNotRead) {
    const std::string fifo = tmp / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = tmp / "locked.log";
    filetest::writeFile(locked, "secret\n");
    chmod(locked.c_str(), 0);
    struct {
        std::string path;
        std::string reason;  // empty: any
    } cases[] = {
        {tmp / "missing.log", "No such file or directory"},
        {fifo, "it is not a regular file"},  // opening does not wait for a writer
        {"/dev/zero", "it is not a regular file"},
        {tmp.path, "it is a folder"},
        {locked, geteuid() == 0 ? "-" : "Permission denied"},
    };
    for (const auto& c : cases) {
        if (c.reason == "-")
            continue;  // root reads everything
        hookCalls.clear();
        TViewer v(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 0x8000, c.path.c_str());
        EXPECT_FALSE(v.valid(cmValid)) << c.path;
        EXPECT_EQ(v.bufLen, 0u);
        EXPECT_EQ(v.fd, -1);
        ASSERT_EQ(hookCalls.size(), 1u) << c.path;
        EXPECT_EQ(hookCalls[0].dialog, edReadError);
        EXPECT_EQ(hookCalls[0].name, c.path);
        EXPECT_EQ(hookCalls[0].reason, c.reason);
    }
    // The program's own hook shows the name and the reason in an error box.
    viewerDialog = defViewerDialog;
    const std::string missing = tmp / "gone.log";
    TViewer v(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 0x8000, missing.c_str());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], boxText("The file cannot be read: No such file or directory.", {"File: " + missing}));
    // The front end refuses the window.
    TViewWindow* w = new TViewWindow(TRect(0, 0, 30, 8), missing.c_str(), 1);
    EXPECT_EQ(TProgram::application->validView(w), nullptr);
}

TEST_F(ViewerTest, SizesBeyondFourGigabytesAndFilesWithoutASize) {
    // A sparse file of 5 GiB and a few bytes: its 64-bit size is taken as
    // it is and only the first maxBufSize bytes are held.
    const std::string big = tmp / "big.log";
    int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const off_t size = (off_t(5) << 30) + 6;
    if (ftruncate(fd, size) != 0) {
        ::close(fd);
        GTEST_SKIP() << "no sparse files here";
    }
    ASSERT_EQ(pwrite(fd, "x\ny\nz\n", 6, 0), 6);
    ::close(fd);
    TViewer::maxBufSize = 1 << 20;
    TViewer v(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 0x8000, big.c_str());
    EXPECT_TRUE(v.valid(cmValid));
    EXPECT_EQ(v.bufLen, size_t(1) << 20);
    EXPECT_EQ(v.limit.y, 4);
    // A file that reports no size is read to its end, within the same bound.
    TViewer p(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 0x8000, "/proc/self/status");
    EXPECT_TRUE(p.valid(cmValid));
    EXPECT_GT(p.bufLen, 0u);
    EXPECT_EQ(std::string(p.text(), 5), "Name:");
}

}  // namespace
