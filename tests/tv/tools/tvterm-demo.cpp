// A small program on the real terminal, driven by the terminal tests: it draws
// a frame and a box of KOI8-R line bytes with some text, counts repaints,
// resizes and wake-ups, and echoes every decoded key code.
//   q        ends the program (status 0)
//   z        stops the program the way the Unix Shell command does
// With the argument "app" it is a small application instead: the desktop
// with two windows (Tab moves between them, q and z as above).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "tv/glyphs.h"
#include "tv/ncterm.h"
#include "tv/program.h"
#include "tv/screen.h"
#include "tv/views.h"

namespace {

// Builds cells as attr << 8 | byte in a reused row buffer and passes them to putCells. Bytes go in
// unconverted, so KOI8-R codes reach the terminal as cells.
struct Screen {
    TTerminal& term;
    std::vector<TScreenCell> row;
    explicit Screen(TTerminal& t) : term(t) {}
    void text(int x, int y, const std::string& s, uchar attr) {
        row.clear();
        for (unsigned char c : s)
            row.push_back(static_cast<TScreenCell>((attr << 8) | c));
        term.putCells(x, y, row.data(), static_cast<int>(row.size()));
    }
    void fill(int x, int y, int n, char ch, uchar attr) {
        if (n <= 0)
            return;
        // Does nothing for n ≤ 0, so a box narrower than 2 leaves out its horizontal runs.
        row.assign(static_cast<size_t>(n), static_cast<TScreenCell>((attr << 8) | uchar(ch)));
        term.putCells(x, y, row.data(), n);
    }
    // Corners and edges come from the frame glyphs; the interior is filled with blanks in the same
    // attribute.
    void box(int x, int y, int w, int h, const TFrameChars& g, uchar attr) {
        fill(x, y, 1, g.topLeft, attr);
        fill(x + 1, y, w - 2, g.horizontal, attr);
        fill(x + w - 1, y, 1, g.topRight, attr);
        for (int i = 1; i < h - 1; ++i) {
            fill(x, y + i, 1, g.vertical, attr);
            fill(x + 1, y + i, w - 2, ' ', attr);
            fill(x + w - 1, y + i, 1, g.vertical, attr);
        }
        fill(x, y + h - 1, 1, g.bottomLeft, attr);
        fill(x + 1, y + h - 1, w - 2, g.horizontal, attr);
        fill(x + w - 1, y + h - 1, 1, g.bottomRight, attr);
    }
};

std::string hex4(unsigned v) {
    char b[8];
    // Masks the value to 16 bits and prints four uppercase hex digits: 0x1C1 gives "01C1".
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

// The desktop holds two overlapping windows, numbered 1 and 2.
class DemoApp : public TApplication {
public:
    DemoApp() {
        deskTop->insert(new TWindow(TRect(2, 1, 40, 12), "Demo", 1));
        deskTop->insert(new TWindow(TRect(20, 5, 60, 18), "Second", 2));
    }
    void handleEvent(TEvent& event) override {
        if (event.what != evKeyDown) {
            TApplication::handleEvent(event);
            return;
        }
        // 'q' posts cmQuit with putEvent, so run() ends through the normal command path. 'z'
        // raises SIGTSTP, and Tab selects the next desktop window. Only these three keys are
        // cleared here; every other event goes to TApplication.
        switch (event.keyDown.keyCode) {
        case 'q': {
            TEvent quit;
            quit.what = evCommand;
            quit.message.command = cmQuit;
            quit.message.infoPtr = nullptr;
            putEvent(quit);
            break;
        }
        case 'z':
            raise(SIGTSTP);
            break;
        case kbTab:
            deskTop->selectNext(False);
            break;
        default:
            TApplication::handleEvent(event);
            return;
        }
        clearEvent(event);
    }
};

int runApp() {
    // TScreen::open takes the new terminal; if opening fails, the program exits with status 1.
    if (!TScreen::open(new TNcursesTerminal()))
        return 1;
    DemoApp* app = new DemoApp;
    app->run();
    TObject::destroy(app);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "app") == 0)
        return runApp();
    TNcursesTerminal term;
    if (!term.open())
        return 1;
    Screen s(term);
    int repaints = 0, resizes = 0, wakeups = 0, keys = 0;
    unsigned lastKey = 0, lastState = 0;
    // "Привет" in KOI8-R
    static const char hello[] = "\xF0\xD2\xC9\xD7\xC5\xD4";
    // The frame and box are drawn only at start and after a repaint or resize command; the status
    // rows below are written on every pass.
    bool redraw = true;
    for (;;) {
        int w = term.columns(), h = term.rows();
        if (redraw) {
            s.box(0, 0, w, h, doubleFrame, 0x1F);
            s.box(2, 2, 30, 5, singleFrame, 0x70);
            s.text(4, 3, std::string("Box ") + hello, 0x70);
            s.text(4, 4, std::string{upperHalfBlock, lowerHalfBlock, fullBlock, lightShade, mediumShade, darkShade} + " blocks",
                   0x74);
            redraw = false;
        }
        s.text(2, 1, "size " + std::to_string(w) + "x" + std::to_string(h) + " repaint " +
                         std::to_string(repaints) + " resize " + std::to_string(resizes) + "  ",
               0x1E);
        s.text(2, 8, "key #" + std::to_string(keys) + " " + hex4(lastKey) + " " + hex4(lastState) + "   ",
               0x1F);
        // The count shown stops at 5, so once idle the row no longer changes and a flush has
        // nothing to send.
        s.text(2, 9, "wakeups " + std::to_string(wakeups > 5 ? 5 : wakeups) + "+", 0x1F);
        s.text(2, 10, "pid " + std::to_string(getpid()) + " ", 0x1F);
        // Puts the cursor at column 14 of row 3, inside the box's text line.
        term.setCursor(4 + 10, 3, true);
        term.flush();

        TEvent ev;
        // getEvent returns a key, a command, or a wake-up when no input arrives, so the loop keeps
        // running without keys.
        term.getEvent(ev);
        if (ev.what == evCommand) {
            switch (ev.message.command) {
            case cmSysRepaint: ++repaints; redraw = true; break;
            case cmSysResize: ++resizes; redraw = true; break;
            case cmSysWakeup: ++wakeups; break;
            default: break;
            }
        } else if (ev.what == evKeyDown) {
            ++keys;
            lastKey = ev.keyDown.keyCode;
            lastState = ev.keyDown.controlKeyState;
            // 'q' leaves the loop, so close() runs before the program exits.
            if (lastKey == 'q')
                break;
            if (lastKey == 'z')
                raise(SIGTSTP);
        }
    }
    term.close();
    return 0;
}
