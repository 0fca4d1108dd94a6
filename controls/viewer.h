// The read-only text viewer: TViewer shows a whole file, loaded once, with a
// cursor moved by the cursor keys and the WordStar control keys, two scroll
// bars and a line:column indicator; TViewWindow is its window on the desktop.
// A large file is read in steps: enough for the first screen when the
// viewer is made, then the rest in slices between events (readSlice), so
// the program keeps answering meanwhile; the keys act on what is read so
// far. The window's title says how far the read has come and, for a file
// larger than the viewer holds, where the view stops.
//
// Text model: positions run from 0 to bufLen; a line ends at a "\n" (the
// line's end position) or at the end of the text, so the text has
// (number of "\n") + 1 lines. Columns count characters from 0, a tab
// advancing to the next multiple of 8. The bytes are kept as the file holds
// them; drawing shows a carriage return as a blank, any other control byte
// but the tab, and every byte from 0x80 up, as ".".
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "tv/indicator.h"
#include "tv/lists.h"
#include "tv/program.h"
#include "tv/views.h"

// Codes of the viewer's error hook.
constexpr int edOutOfMemory = 0, edReadError = 1;

// The hook the viewer calls when it cannot show a file: the code, the file's
// name and the reason in words. Returns a command (unused).
typedef ushort (*TViewerDialog)(int dialog, const char* fileName, const char* reason);
// Tells the user through errorBox: the reason first, then the file.
ushort defViewerDialog(int dialog, const char* fileName, const char* reason);
extern TViewerDialog viewerDialog;

// Update bits of TViewer::update.
constexpr uchar ufUpdate = 0x01, ufLine = 0x02, ufView = 0x04;
// Select mode of TViewer::setCurPtr: a double click goes to the next line's start.
constexpr uchar smDouble = 0x02;

#define cpViewer "\x06\x07"

// The memory of a viewer's text: a large text has a mapping of its own, on
// huge pages where the system offers them (a 100 MB log then costs a few
// dozen page faults instead of 25,000).
struct TViewerTextDeleter {
    size_t mapped = 0;  // 0: made with new[]
    void operator()(char* p) const;
};
using TViewerText = std::unique_ptr<char[], TViewerTextDeleter>;
// n bytes; null when the memory is refused.
TViewerText allocViewerText(size_t n);

class TViewer : public TView {
public:
    TViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
            size_t aBufSize, const char* aFileName);
    ~TViewer() override;

    void shutDown() override;
    void changeBounds(const TRect& bounds) override;
    // cmValid: whether the file could be opened and held; any other command: true.
    Boolean valid(ushort command) override;
    void draw() override;
    void handleEvent(TEvent& event) override;
    TPalette& getPalette() const override;
    void setState(ushort aState, Boolean enable) override;

    // Turns a key of the key maps into its command (or takes a Ctrl-Q / Ctrl-K prefix).
    virtual void convertEvent(TEvent& event);
    virtual void updateCommands();
    virtual Boolean checkBufSize(size_t n);
    // Room for n bytes (rounded up to 4096) keeping the text; false when the
    // text does not fit or the memory cannot be had (the buffer is then gone).
    virtual Boolean setBufSize(size_t n);
    // A buffer of bufSize + 1 bytes, halving bufSize while memory is refused.
    virtual void initBuffer();
    virtual void doneBuffer();

    // The text is the buffer's first n bytes: the cursor and view go to its
    // start and its lines are measured.
    void setBufLen(size_t n);
    void update(uchar aFlags);
    void doUpdate();
    void lock();
    void unlock();
    void scrollTo(int x, int y);
    void trackCursor(Boolean center);
    void setCurPtr(size_t p, uchar mode);
    // Reads the first part of the open file into the buffer: at most
    // firstReadSize of the bufSize bytes to hold (what the file holds when it
    // shrank). False (after telling the user) on a read error.
    Boolean loadFile();
    // Reads the next slice of the bufSize bytes after the text (at most
    // sliceSize bytes, fewer once sliceMilliseconds have passed), measuring each piece as it comes, and redraws what it can
    // change; true while more is left to read. A read error is told to the
    // user and ends the text there.
    Boolean readSlice();
    // Reads all the rest at once.
    void readRest();
    // Whether part of the file is still to be read.
    Boolean reading() const { return restToRead; }

    // The text model.
    char bufChar(size_t p) const { return buffer[p]; }
    size_t nextChar(size_t p) const { return p < bufLen ? p + 1 : p; }
    size_t prevChar(size_t p) const { return p > 0 ? p - 1 : 0; }
    size_t lineStart(size_t p) const;
    size_t lineEnd(size_t p) const;
    size_t nextLine(size_t p) const { return nextChar(lineEnd(p)); }
    size_t prevLine(size_t p) const { return lineStart(prevChar(p)); }
    int charPos(size_t p, size_t target) const;
    size_t charPtr(size_t p, int target) const;
    size_t lineMove(size_t p, long n) const;
    size_t nextWord(size_t p) const;
    size_t prevWord(size_t p) const;
    size_t countLines(size_t p, size_t n) const;
    // Whether the cursor's line is on the screen.
    Boolean cursorVisible() const;
    const char* text() const { return buffer.get(); }

    // The most bytes of a file the viewer holds (keeps every line and column
    // number within int); tests lower it.
    static size_t maxBufSize;
    // The most bytes read before the first screen; tests lower it.
    static size_t firstReadSize;
    // The most bytes of one slice of the rest, and the time after which a
    // slice stops early; tests change them.
    static size_t sliceSize;
    static int sliceMilliseconds;

    mutable TPalette palette;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    TIndicator* indicator;
    TViewerText buffer;
    size_t bufSize;
    size_t bufLen;
    size_t curPtr;
    TPoint curPos, delta, limit;
    int drawLine;
    size_t drawPtr;
    int isValid;
    int overwrite, autoIndent;
    uchar lockCount, updateFlags;
    int keyState;
    int fd;
    // The file holds more than the viewer can: its size is beyond the bytes
    // held (maxBufSize, or the memory that could be had).
    Boolean showsPart;

protected:
    // The column after a byte at column col: a tab goes on to the next multiple of 8.
    static long long columnAfter(long long col, char c) { return c == '\t' ? (col | 7) + 1 : col + 1; }
    void drawLines(int y, int count, size_t p);
    // The w cells of the line at p from column firstColumn on, blanks after its end.
    void formatLine(TScreenCell* cells, size_t p, int firstColumn, int w, ushort color) const;

private:
    // Measures the text from..to after what is measured: the widest line
    // (with room for its line end) and the lines, into limit.
    void measure(size_t from, size_t to);
    size_t getMousePtr(TPoint m);
    void setBarsVisible(Boolean visible);
    void fail(int dialog, const char* reason);
    std::string fileName;
    // Measured so far: the widest ended line, the lines, the columns of the last.
    long long widest = 256, measuredLines = 1, lastLineColumns = 0;
    Boolean restToRead = False;
};

// While its viewer has more of the file to read, the window reads it in
// slices between events (closing the window stops the read).
class TViewWindow : public TWindow, public TBackgroundWork {
public:
    TViewWindow(const TRect& bounds, const char* fileName, short aNumber);

    void sizeLimits(TPoint& min, TPoint& max) override;
    void handleEvent(TEvent& event) override;
    void close() override;
    // A slice of the viewer's read, then the title brought up to date.
    bool runSlice() override;

    TViewer* viewer;

private:
    // The title: where the view stops, for a file larger than it holds, and
    // how much is read while the read goes on; none otherwise.
    void showReadTitle();
};
