// The headless terminal and the test helpers that run loops over it.
#include "tv/headless.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tv/program.h"
#include "tv/screen.h"

// Sizes below 1 become 1. Both grids start with the same cells, so a first flush with no writes
// counts no change.
THeadlessTerminal::THeadlessTerminal(int columns, int rows)
    : cols(columns > 0 ? columns : 1), nrows(rows > 0 ? rows : 1),
      pending(size_t(cols) * size_t(nrows), TScreenCell(0x0720)), shown(pending) {}

bool THeadlessTerminal::open() {
    isOpen = true;
    return true;
}

void THeadlessTerminal::close() { isOpen = false; }

void THeadlessTerminal::putCells(int x, int y, const TScreenCell* cells, int count) {
    ++putCellsCalls;
    // Rows out of range are ignored and cells past either edge are dropped one by one. Writes go
    // only to pending, so cell() shows nothing of them before flush.
    if (y < 0 || y >= nrows) return;
    for (int i = 0; i < count; ++i) {
        int c = x + i;
        if (c >= 0 && c < cols) pending[size_t(y) * size_t(cols) + size_t(c)] = cells[i];
    }
}

void THeadlessTerminal::setCursor(int x, int y, bool visible) {
    pendingCursor = TPoint{x, y};
    pendingCursorVisible = visible;
}

void THeadlessTerminal::flush() {
    ++flushCalls;
    // Counts the cells that differ between shown and pending, then publishes pending and the
    // pending cursor. Example: writing "ab" over "ax" and flushing gives cellsChangedLastFlush =
    // 1.
    long changed = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != pending[i]) ++changed;
    cellsChangedLastFlush = changed;
    shown = pending;
    shownCursor = pendingCursor;
    shownCursorVisible = pendingCursorVisible;
}

// The next queued event, when there is one. A loop that keeps finding none
// waits for input that never comes: the test is stopped with what says.
bool THeadlessTerminal::takeQueued(TEvent& event, const char* what) {
    // emptyReads resets on every delivered event, so only 10001 empty reads in a row abort.
    if (!input.empty()) {
        event = input.front();
        input.pop_front();
        emptyReads = 0;
        return true;
    }
    if (++emptyReads > 10000) {
        fprintf(stderr, "headless terminal: a loop kept %s for input that never comes\n", what);
        abort();
    }
    return false;
}

void THeadlessTerminal::getEvent(TEvent& event) {
    // onDrained runs when the queue is empty, so the drainer can queue keys or end a modal loop
    // before the read. With still nothing queued, a cmSysWakeup command is returned instead of
    // blocking, and wakeups counts these.
    if (input.empty()) {
        if (onDrained) onDrained();
    }
    if (takeQueued(event, "waiting")) return;
    ++wakeups;
    event.what = evCommand;
    event.message.command = cmSysWakeup;
    event.message.infoPtr = nullptr;
}

void THeadlessTerminal::pollEvent(TEvent& event) {
    ++polls;
    // Unlike getEvent, polling never calls onDrained.
    if (!takeQueued(event, "polling")) event.what = evNothing;
}

void THeadlessTerminal::suspend() { ++suspendCount; }

void THeadlessTerminal::resume() { ++resumeCount; }

void THeadlessTerminal::pushKey(ushort keyCode, ushort controlKeyState) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    e.keyDown.controlKeyState = controlKeyState;
    input.push_back(e);
}

void THeadlessTerminal::pushKeys(std::initializer_list<ushort> keyCodes) {
    for (ushort k : keyCodes) pushKey(k);
}

void THeadlessTerminal::pushText(const char* text) {
    // Each byte goes through uchar, so bytes above 0x7F give key codes 128 to 255 rather than
    // negative values.
    for (; text && *text; ++text) pushKey(uchar(*text));
}

void THeadlessTerminal::pushCommand(ushort command) {
    TEvent e;
    e.what = evCommand;
    e.message.command = command;
    e.message.infoPtr = nullptr;
    input.push_back(e);
}

void THeadlessTerminal::pushEvent(const TEvent& event) { input.push_back(event); }

void THeadlessTerminal::resize(int columns, int rows) {
    // Both grids are rebuilt at the new size, and cmSysResize is queued for the program to read.
    cols = columns > 0 ? columns : 1;
    nrows = rows > 0 ? rows : 1;
    pending.assign(size_t(cols) * size_t(nrows), TScreenCell(0x0720));
    shown = pending;
    pushCommand(cmSysResize);
}

TScreenCell THeadlessTerminal::cell(int x, int y) const {
    // Reads shown, not pending, so tests see only flushed output; outside the grid it returns 0.
    // attr takes the high byte and charAt the low one.
    if (x < 0 || x >= cols || y < 0 || y >= nrows) return 0;
    return shown[size_t(y) * size_t(cols) + size_t(x)];
}

uchar THeadlessTerminal::attr(int x, int y) const { return uchar(cell(x, y) >> 8); }

uchar THeadlessTerminal::charAt(int x, int y) const { return uchar(cell(x, y) & 0xFF); }

std::string THeadlessTerminal::rowText(int y) const {
    std::string s;
    if (y < 0 || y >= nrows) return s;
    for (int x = 0; x < cols; ++x) s += char(charAt(x, y));
    return s;
}

std::string THeadlessTerminal::screenText() const {
    std::string s;
    for (int y = 0; y < nrows; ++y) s += rowText(y) + "\n";
    return s;
}

std::vector<uchar> THeadlessTerminal::rowAttrs(int y) const {
    std::vector<uchar> a;
    if (y < 0 || y >= nrows) return a;
    for (int x = 0; x < cols; ++x) a.push_back(attr(x, y));
    return a;
}

THeadlessTerminal* headlessTerminal() { return dynamic_cast<THeadlessTerminal*>(TScreen::terminal()); }

THeadlessTerminal* openHeadless(int columns, int rows) {
    THeadlessTerminal* t = new THeadlessTerminal(columns, rows);
    TScreen::open(t);
    return t;
}

namespace {
// When the input is used up: inspect once (it may queue more input), then
// end the innermost modal loop: Esc first, then endModal(cmCancel).
std::function<void()> drainer(TView* outermost, const std::function<void()>& inspect) {
    struct State {
        bool inspected = false;
        TView* escFor = nullptr;
    };
    // The state lives in a shared_ptr, so every copy of the returned std::function sees the same
    // flags.
    auto st = std::make_shared<State>();
    // Example: a dialog over the application. The first drain flushes and inspects; the second
    // pushes Esc for the dialog; if the dialog is still on top at the third, it gets
    // endModal(cmCancel). Once the top view is the outermost one, or none, outermost is ended with
    // cmCancel.
    return [st, outermost, inspect]() {
        THeadlessTerminal* t = headlessTerminal();
        if (!st->inspected) {
            st->inspected = true;
            if (inspect) {
                TScreen::flush();
                inspect();
                if (t && t->pendingInput()) return;
            }
        }
        TView* top = TView::TheTopView;
        if (!top || top == outermost) {
            if (outermost) outermost->endModal(cmCancel);
            return;
        }
        if (st->escFor != top && t) {
            st->escFor = top;
            t->pushKey(kbEsc);
            return;
        }
        top->endModal(cmCancel);
    };
}
}  // namespace

void runHeadless(TProgram& app, const std::function<void()>& inspect) {
    // Returns without running when no headless terminal is open. The previous onDrained is
    // restored after the run, so helpers can nest, and the final flush lets the caller read the
    // last screen.
    THeadlessTerminal* t = headlessTerminal();
    if (!t) return;
    auto saved = t->onDrained;
    t->onDrained = drainer(&app, inspect);
    app.run();
    t->onDrained = saved;
    TScreen::flush();
}

ushort execHeadless(TGroup* owner, TView* view, const std::function<void()>& inspect) {
    // Like runHeadless but for one modal view: view is the outermost, so its loop ends with
    // cmCancel once input and inspection are used up. Without a headless terminal or an owner it
    // returns cmCancel without running.
    THeadlessTerminal* t = headlessTerminal();
    if (!t || !owner) return cmCancel;
    auto saved = t->onDrained;
    t->onDrained = drainer(view, inspect);
    ushort r = owner->execView(view);
    t->onDrained = saved;
    TScreen::flush();
    return r;
}
