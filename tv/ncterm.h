// The ncursesw terminal: the real screen and keyboard under TScreen.
//
// Single-threaded. Cells are KOI8-R bytes with PC attributes; they are kept
// in a shadow screen and only the changed ones go out on flush(), in the
// terminal's shortest sequences; the colours of the last cell stay set
// between updates and are reset when the terminal is given back. Keys come
// back as classic key codes; the layer also owns the signals of a full-screen
// program (interval timer, resize, interrupt and quit, stop and continue of
// the whole job, and every signal that ends the process, which must leave a
// sane terminal behind).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tv/terminal.h"

class TNcursesTerminal : public TTerminal {
public:
    // Where the screen goes and where keys come from, and whether the layer
    // takes over the process's signals. The defaults are those of a real
    // program: standard output and input, $TERM, signals handled.
    struct Options {
        FILE* out = nullptr;       // default: stdout (must be a terminal)
        FILE* in = nullptr;        // default: stdin (must be a terminal)
        const char* termType = nullptr;  // default: $TERM
        bool handleSignals = true;
        bool requireTty = true;    // refuse to start when in/out are no terminals
    };

    TNcursesTerminal();
    explicit TNcursesTerminal(const Options& options);
    ~TNcursesTerminal() override;

    bool open() override;
    void close() override;

    int columns() const override { return cols_; }
    int rows() const override { return rows_; }

    void putCells(int x, int y, const TScreenCell* cells, int count) override;
    void setCursor(int x, int y, bool visible) override;
    void flush() override;

    void getEvent(TEvent& event) override;
    void pollEvent(TEvent& event) override;

    void suspend() override;
    void resume() override;

    // How cells are shown on this terminal (chosen in open()): through the
    // character set of the environment (UTF-8 or KOI8-R, which has the line
    // characters), or with the terminal's line-drawing set and ASCII.
    enum CharMode { charsLocale, charsAcs };
    enum ColorMode { colors16, colors8, colorsMono };
    CharMode charMode() const { return charMode_; }
    ColorMode colorMode() const { return colorMode_; }
    // Cells changed by the last flush() (0 when it sent nothing).
    long lastFlushCells() const { return lastFlushCells_; }
    // Where the last flush() left the cursor, and whether it shows it.
    bool shownCursor(int& x, int& y) const {
        x = shownCurX_;
        y = shownCurY_;
        return shownCurVisible_ == 1;
    }

    // The Unicode character of a KOI8-R byte (0 when it has none), and back
    // (0 when the character has no KOI8-R byte; ASCII maps to itself).
    static unsigned koi8ToUnicode(uchar c);
    static uchar unicodeToKoi8(unsigned u);
    // The key code of an Alt+character (Esc prefix), 0 when there is none.
    static ushort altKeyCode(int ch);

private:
    struct Glyph;
    struct Writer;
    struct Impl;

    void buildGlyphs();
    void buildColors();
    void defineKeys();
    void buildWriter();
    void forgetTerminalState();
    void emit(const char* s);
    void moveTo(int x, int y);
    void setAttr(int a);
    void putGlyph(TScreenCell cell);
    void writeCells(int y, int x, int end, const TScreenCell* row);
    void writeRow(int y, const TScreenCell* row, TScreenCell* shownRow);
    void placeCursor(int x, int y, bool visible);
    void sendWritten();
    void syncLibraryScreen();
    void redrawAll();
    bool handleSignalFlags(TEvent& event);
    void askQuit();
    void doResize();
    void stopProcess();
    void comeBack();
    void takeScreenBack();
    void armRestore();
    ushort decodeKey(int rc, unsigned wch);
    bool readKey(TEvent& event, int timeoutMs);

    Options opt_;
    Impl* impl_ = nullptr;
    bool open_ = false;
    bool suspended_ = false;
    bool tty_ = false;  // the screen goes to a terminal
    int cols_ = 0, rows_ = 0;
    std::vector<TScreenCell> cells_;  // what the framework wants on screen
    std::vector<TScreenCell> shown_;  // what the terminal shows
    int curX_ = 0, curY_ = 0;
    bool curVisible_ = false;
    int shownCurX_ = -1, shownCurY_ = -1;
    int shownCurVisible_ = -1;
    long lastFlushCells_ = 0;
    CharMode charMode_ = charsAcs;
    ColorMode colorMode_ = colorsMono;
    unsigned lastTick_ = 0;
};
