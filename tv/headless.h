// The headless terminal: the screen in memory, for tests. Feed it keys and
// commands, run the program or a dialog, and read back what the screen shows
// (only what was flushed): rows as text and attributes, and the cursor.
//
// rowText returns the cells' bytes as they are: KOI8-R, so a frame line reads
// as bytes 0x80-0x8A (single) or 0xA0-0xB9 (double).
//
// With no input queued, getEvent delivers the wake-up command (cmSysWakeup),
// as the real terminal does every 200 ms. To keep tests bounded, a test
// either ends the loop with its input (pushCommand(cmQuit), Esc in a dialog)
// or uses runHeadless / execHeadless, which end the loops once the input is
// used up. A loop that keeps reading an empty queue 10000 times aborts the
// test program with a message instead of hanging.
//
// Open the terminal (openHeadless) before the program is built: the program
// takes the screen buffer then. The program's destruction (TApplication)
// closes and releases the terminal, so read the screen before that.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tv/objects.h"
#include "tv/terminal.h"

class TGroup;
class TView;
class TProgram;

class THeadlessTerminal : public TTerminal {
public:
    explicit THeadlessTerminal(int columns = 80, int rows = 25);

    bool open() override;
    void close() override;
    int columns() const override { return cols; }
    int rows() const override { return nrows; }
    void putCells(int x, int y, const TScreenCell* cells, int count) override;
    void setCursor(int x, int y, bool visible) override;
    void flush() override;
    void getEvent(TEvent& event) override;
    // The queued input's next event, else evNothing (counted as an empty read).
    void pollEvent(TEvent& event) override;
    void suspend() override;
    void resume() override;

    // Input.
    void pushKey(ushort keyCode, ushort controlKeyState = 0);
    void pushKeys(std::initializer_list<ushort> keyCodes);
    void pushText(const char* text);  // each character as a key press
    void pushCommand(ushort command);  // evCommand, null info
    void pushEvent(const TEvent& event);
    // Changes the size and queues cmSysResize.
    void resize(int columns, int rows);
    size_t pendingInput() const { return input.size(); }
    // Called each time getEvent finds no input (before it delivers the
    // wake-up); runHeadless and execHeadless set it.
    std::function<void()> onDrained;

    // What the screen shows (as of the last flush).
    std::string rowText(int y) const;
    std::string screenText() const;  // every row, each ended by "\n" (for failure messages)
    std::vector<uchar> rowAttrs(int y) const;
    uchar attr(int x, int y) const;
    uchar charAt(int x, int y) const;
    TScreenCell cell(int x, int y) const;
    TPoint cursorPos() const { return shownCursor; }
    bool cursorVisible() const { return shownCursorVisible; }

    // Counters.
    long putCellsCalls = 0;
    long flushCalls = 0;
    long cellsChangedLastFlush = 0;  // cells that differed at the last flush
    long wakeups = 0;                // wake-ups delivered
    long polls = 0;                  // pollEvent calls
    bool isOpen = false;
    int suspendCount = 0;
    int resumeCount = 0;

private:
    int cols, nrows;
    std::vector<TScreenCell> pending, shown;
    TPoint pendingCursor{0, 0}, shownCursor{0, 0};
    bool pendingCursorVisible = false, shownCursorVisible = false;
    std::deque<TEvent> input;
    long emptyReads = 0;

    bool takeQueued(TEvent& event, const char* what);
};

// The headless terminal that TScreen currently holds (null when the current
// terminal is another kind).
THeadlessTerminal* headlessTerminal();

// Opens a new headless terminal of the given size as TScreen's terminal
// (replacing any) and returns it.
THeadlessTerminal* openHeadless(int columns = 80, int rows = 25);

// Runs app until its queued input is used up: then inspect (when given) is
// called once, and each further empty read ends the innermost modal loop with
// cmCancel, so run() returns. Returns nothing; the screen is flushed.
void runHeadless(TProgram& app, const std::function<void()>& inspect = nullptr);

// Runs owner->execView(view) with the queued input; once it is used up,
// inspect (when given) is called and the modal loop is ended with cmCancel.
// Returns execView's result.
ushort execHeadless(TGroup* owner, TView* view, const std::function<void()>& inspect = nullptr);
