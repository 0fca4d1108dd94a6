// The viewer's text: the file read into memory (its first piece, then the
// rest in slices), measured and walked by the text model; the cursor in it,
// scrolling and updates.
#include "controls/viewer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/hooks.h"
#include "base/i18n.h"
#include "tv/files.h"

namespace {

// Columns never grow beyond this, so column arithmetic stays within int.
constexpr long long maxColumn = INT_MAX / 2;

bool isWordChar(char c) {
    const uchar u = (uchar)c;
    return u < 0x80 && (std::isalnum(u) || u == '_');
}

// The columns of the text area once a line of cols columns is measured:
// the line with its line end fits with room to spare.
long long widthFor(long long widest, long long cols) {
    return cols + 1 > widest ? std::min(cols + 3, maxColumn) : widest;
}

// read() that goes on after a signal.
ssize_t readSome(int fd, char* to, size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, to, n);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

}  // namespace

void TViewerTextDeleter::operator()(char* p) const {
    if (mapped != 0)
        ::munmap(p, mapped);
    else
        delete[] p;
}

TViewerText allocViewerText(size_t n) {
    constexpr size_t hugePage = size_t(2) << 20;
    if (n < hugePage)
        return TViewerText(new (std::nothrow) char[n > 0 ? n : 1]);
    const size_t mapped = (n + hugePage - 1) & ~(hugePage - 1);
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return TViewerText();
#ifdef MADV_HUGEPAGE
    ::madvise(p, mapped, MADV_HUGEPAGE);
#endif
    return TViewerText(static_cast<char*>(p), TViewerTextDeleter{mapped});
}

size_t TViewer::maxBufSize = size_t(1) << 30;
size_t TViewer::firstReadSize = size_t(1) << 20;
size_t TViewer::sliceSize = size_t(16) << 20;
int TViewer::sliceMilliseconds = 25;

ushort defViewerDialog(int dialog, const char* fileName, const char* reason) {
    // Why first, then the file: a long path never hides the reason.
    const std::string why = dialog == edOutOfMemory
                                ? std::string(tr("There is not enough memory to view the file."))
                                : fillIn(tr("The file cannot be read: %s."), "%s", reason ? reason : "");
    errorBox(1, "%s", boxText(why, {fillIn(tr("File: %s"), "%s", fileName ? fileName : "")}).c_str());
    return cmCancel;
}

TViewerDialog viewerDialog = defViewerDialog;

// ---- construction and loading ----

TViewer::TViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
                 size_t aBufSize, const char* aFileName)
    : TView(bounds), palette(cpViewer, sizeof(cpViewer) - 1), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar),
      indicator(aIndicator), bufSize(aBufSize), bufLen(0), curPtr(0), curPos{0, 0}, delta{0, 0}, limit{256, 1},
      drawLine(0), drawPtr(0), isValid(0), overwrite(0), autoIndent(0), lockCount(0), updateFlags(0),
      keyState(0), fd(-1), showsPart(False) {
    growMode = gfGrowHiX | gfGrowHiY;
    options |= ofSelectable;
    eventMask = evMouseDown | evKeyDown | evCommand | evBroadcast;
    showCursor();

    fileName = fexpand(aFileName ? aFileName : "");
    // Non-blocking, so that opening a FIFO without a writer does not hang.
    fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        fail(edReadError, std::strerror(errno));
    } else if (::fstat(fd, &st) != 0) {
        fail(edReadError, std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        // A FIFO, a device or a folder could be read forever or not at all.
        fail(edReadError, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    } else {
        // A size of 0 may still hide text (files of /proc): loadFile then
        // reads to the end, as far as maxBufSize.
        bufSize = st.st_size > 0 ? (size_t)std::min<unsigned long long>((unsigned long long)st.st_size, maxBufSize)
                                 : 0;
        initBuffer();
        showsPart = st.st_size > 0 && (unsigned long long)st.st_size > bufSize;
        if (buffer) {
            isValid = loadFile();
        } else {
            fail(edOutOfMemory, nullptr);
            bufSize = 0;
            isValid = 0;
        }
        if (isValid)
            return;
    }
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    buffer.reset();
    bufSize = 0;
    setBufLen(0);
}

TViewer::~TViewer() {
    if (fd >= 0)
        ::close(fd);
}

void TViewer::fail(int dialog, const char* reason) {
    if (viewerDialog != nullptr)
        viewerDialog(dialog, fileName.c_str(), reason);
}

void TViewer::initBuffer() {
    buffer.reset();
    for (;;) {
        buffer = allocViewerText(bufSize + 1);
        if (buffer || bufSize == 0)
            break;
        bufSize /= 2;
    }
    if (buffer)
        buffer[bufSize] = '\0';
}

void TViewer::doneBuffer() {
    buffer.reset();
    restToRead = False;
}

Boolean TViewer::checkBufSize(size_t n) {
    return n <= bufSize;
}

Boolean TViewer::setBufSize(size_t n) {
    if (n < bufLen)
        return False;
    const size_t rounded = (n + 4095) & ~size_t(4095);
    TViewerText b = allocViewerText(rounded + 1);
    if (!b) {
        buffer.reset();
        return False;
    }
    if (bufLen > 0)
        std::memcpy(b.get(), buffer.get(), bufLen);
    b[bufLen] = '\0';
    buffer = std::move(b);
    bufSize = rounded;
    return True;
}

Boolean TViewer::loadFile() {
    if (fd < 0 || !buffer)
        return False;
    size_t got = 0;
    if (bufSize > 0) {
        // The size the file had when it was opened: a file that grows
        // meanwhile shows what it held then, one that shrinks what is left.
        const size_t first = std::min(bufSize, firstReadSize);
        while (got < first) {
            const ssize_t r = readSome(fd, buffer.get() + got, first - got);
            if (r < 0) {
                fail(edReadError, std::strerror(errno));
                return False;
            }
            if (r == 0)
                break;
            got += (size_t)r;
        }
        restToRead = got == first && got < bufSize;
    } else {
        std::vector<char> all;
        char piece[65536];
        while (all.size() < maxBufSize) {
            const ssize_t r = readSome(fd, piece, std::min(sizeof piece, maxBufSize - all.size()));
            if (r < 0) {
                fail(edReadError, std::strerror(errno));
                return False;
            }
            if (r == 0)
                break;
            all.insert(all.end(), piece, piece + r);
        }
        if (all.size() == maxBufSize)
            showsPart = readSome(fd, piece, 1) > 0;
        bufSize = all.size();
        initBuffer();
        if (!buffer) {
            fail(edOutOfMemory, nullptr);
            return False;
        }
        showsPart = showsPart || bufSize < all.size();
        got = std::min(bufSize, all.size());
        if (got > 0)
            std::memcpy(buffer.get(), all.data(), got);
    }
    buffer[got] = '\0';
    setBufLen(got);
    return True;
}

Boolean TViewer::readSlice() {
    if (!restToRead)
        return False;
    // Pieces that stay in the cache while they are measured.
    constexpr size_t piece = size_t(256) << 10;
    const auto sliceTime = std::chrono::milliseconds(sliceMilliseconds);
    const auto started = std::chrono::steady_clock::now();
    // Where the text ended: new text shows only when that line is on the
    // screen and the new bytes reach its columns or start new lines.
    const long long lastLine = measuredLines - 1, lastColumns = lastLineColumns;
    const size_t end = bufLen + std::min(sliceSize, bufSize - bufLen);
    size_t got = bufLen;
    int error = 0;
    bool ended = false;
    while (got < end) {
        const ssize_t r = readSome(fd, buffer.get() + got, std::min(piece, end - got));
        if (r <= 0) {
            error = r < 0 ? errno : 0;
            ended = true;
            break;
        }
        measure(got, got + (size_t)r);
        got += (size_t)r;
        if (std::chrono::steady_clock::now() - started >= sliceTime)
            break;
    }
    buffer[got] = '\0';
    bufLen = got;
    restToRead = !ended && got < bufSize;
    const bool shows = lastLine < (long long)delta.y + size.y &&
                       (lastColumns < (long long)delta.x + size.x || measuredLines - 1 > lastLine);
    update(shows ? ufView : ufUpdate);
    // Told once nothing more is read: the box's own loop runs the program's
    // background work.
    if (error != 0)
        fail(edReadError, std::strerror(error));
    return restToRead;
}

void TViewer::readRest() {
    while (readSlice()) {
    }
}

void TViewer::setBufLen(size_t n) {
    delta = curPos = TPoint{0, 0};
    bufLen = buffer ? n : 0;
    curPtr = 0;
    widest = 256;
    measuredLines = 1;
    lastLineColumns = 0;
    measure(0, bufLen);
    drawLine = 0;
    drawPtr = 0;
    update(ufView);
}

void TViewer::measure(size_t from, size_t to) {
    // Every line, counted in columns with its line end (its "\n", or the
    // end of the text for the last line), fits in limit.x with room to
    // spare; lines are counted to the end. Two walks side by side, one from
    // "\n" to "\n" and one from tab to tab, so each byte is looked at once by
    // each.
    const char* b = buffer.get();
    const char* nextTab = from < to ? static_cast<const char*>(std::memchr(b + from, '\t', to - from)) : nullptr;
    long long cols = lastLineColumns;
    size_t p = from;
    while (p < to) {
        const char* nl = static_cast<const char*>(std::memchr(b + p, '\n', to - p));
        const size_t end = nl != nullptr ? (size_t)(nl - b) : to;
        while (nextTab != nullptr && nextTab < b + end) {
            const size_t t = (size_t)(nextTab - b);
            cols = ((cols + (long long)(t - p)) | 7) + 1;
            p = t + 1;
            nextTab = static_cast<const char*>(std::memchr(b + p, '\t', to - p));
        }
        cols += (long long)(end - p);
        if (nl == nullptr)
            break;
        widest = widthFor(widest, cols);
        ++measuredLines;
        cols = 0;
        p = end + 1;
    }
    // The last line so far is measured as the text's end; more text may
    // still lengthen it.
    lastLineColumns = cols;
    limit.x = (int)widthFor(widest, cols);
    limit.y = (int)std::min<long long>(measuredLines, INT_MAX);
}

// ---- the text model ----

size_t TViewer::lineStart(size_t p) const {
    if (p == 0 || bufLen == 0)
        return 0;
    if (p > bufLen)
        p = bufLen;
    const void* nl = memrchr(buffer.get(), '\n', p);
    return nl == nullptr ? 0 : (size_t)(static_cast<const char*>(nl) - buffer.get()) + 1;
}

size_t TViewer::lineEnd(size_t p) const {
    if (p >= bufLen)
        return bufLen;
    const void* nl = std::memchr(buffer.get() + p, '\n', bufLen - p);
    return nl == nullptr ? bufLen : (size_t)(static_cast<const char*>(nl) - buffer.get());
}

int TViewer::charPos(size_t p, size_t target) const {
    // From tab to tab: the bytes between count one column each.
    target = std::min(target, bufLen);
    long long col = 0;
    const char* b = buffer.get();
    while (p < target && col < maxColumn) {
        const void* tab = std::memchr(b + p, '\t', target - p);
        if (tab == nullptr) {
            col += (long long)(target - p);
            break;
        }
        const size_t t = (size_t)(static_cast<const char*>(tab) - b);
        col = ((col + (long long)(t - p)) | 7) + 1;
        p = t + 1;
    }
    return (int)std::min(col, maxColumn);
}

size_t TViewer::charPtr(size_t p, int target) const {
    long long col = 0;
    while (col < target && p < bufLen && buffer[p] != '\n') {
        col = columnAfter(col, buffer[p]);
        ++p;
    }
    if (col > target)
        --p;  // the target lies inside a tab
    return p;
}

size_t TViewer::lineMove(size_t p, long n) const {
    if (n == 0)
        return p;
    const size_t start = lineStart(p);
    const int col = charPos(start, p);
    size_t cur = start;
    bool moved = false;
    for (long i = 0; i < (n < 0 ? -n : n); ++i) {
        const size_t q = n < 0 ? prevLine(cur) : nextLine(cur);
        moved = q != cur;
        cur = q;
        if (!moved)
            break;
    }
    return moved ? charPtr(cur, col) : cur;
}

size_t TViewer::nextWord(size_t p) const {
    if (p < bufLen && isWordChar(buffer[p])) {
        while (p < bufLen && isWordChar(buffer[p]))
            ++p;
    } else {
        p = nextChar(p);
    }
    while (p < bufLen && !isWordChar(buffer[p]))
        ++p;
    return p;
}

size_t TViewer::prevWord(size_t p) const {
    while (p > 0 && !isWordChar(buffer[p - 1]))
        --p;
    while (p > 0 && isWordChar(buffer[p - 1]))
        --p;
    return p;
}

size_t TViewer::countLines(size_t p, size_t n) const {
    size_t count = 0;
    const size_t end = std::min(bufLen, p + n);
    while (p < end) {
        const void* nl = std::memchr(buffer.get() + p, '\n', end - p);
        if (nl == nullptr)
            break;
        ++count;
        p = (size_t)(static_cast<const char*>(nl) - buffer.get()) + 1;
    }
    return count;
}

Boolean TViewer::cursorVisible() const {
    return curPos.y >= delta.y && curPos.y < delta.y + size.y;
}

// ---- cursor, scrolling and updates ----

void TViewer::setCurPtr(size_t p, uchar mode) {
    if ((mode & smDouble) != 0)
        p = nextLine(p);
    p = std::min(p, bufLen);
    // The line number at the two ends is known; elsewhere only the lines
    // between the old and the new position are counted.
    if (p == bufLen)
        curPos.y = limit.y - 1;
    else if (p == 0)
        curPos.y = 0;
    else if (p > curPtr)
        curPos.y += (int)countLines(curPtr, p - curPtr);
    else if (p < curPtr)
        curPos.y -= (int)countLines(p, curPtr - p);
    curPtr = p;
    drawLine = curPos.y;
    drawPtr = lineStart(curPtr);
    curPos.x = charPos(drawPtr, curPtr);
    update(ufUpdate);
}

void TViewer::update(uchar aFlags) {
    updateFlags |= aFlags;
    if (lockCount == 0)
        doUpdate();
}

void TViewer::lock() {
    ++lockCount;
}

void TViewer::unlock() {
    if (lockCount > 0) {
        --lockCount;
        if (lockCount == 0)
            doUpdate();
    }
}

void TViewer::doUpdate() {
    if (updateFlags == 0)
        return;
    setCursor(curPos.x - delta.x, curPos.y - delta.y);
    if ((updateFlags & ufView) != 0)
        drawView();
    else if ((updateFlags & ufLine) != 0)
        drawLines(curPos.y - delta.y, 1, lineStart(curPtr));
    // The bars take int values, so they follow any line and column number.
    if (hScrollBar != nullptr)
        hScrollBar->setParams(delta.x, 0, limit.x - size.x, size.x / 2, 1);
    if (vScrollBar != nullptr)
        vScrollBar->setParams(delta.y, 0, limit.y - size.y, size.y - 1, 1);
    if (indicator != nullptr)
        indicator->setValue(curPos, True);
    if ((state & sfActive) != 0)
        updateCommands();
    updateFlags = 0;
}

void TViewer::scrollTo(int x, int y) {
    x = std::max(0, std::min(x, limit.x - size.x));
    y = std::max(0, std::min(y, limit.y - size.y));
    if (x != delta.x || y != delta.y) {
        delta = TPoint{x, y};
        update(ufView);
    }
}

void TViewer::trackCursor(Boolean center) {
    if (center)
        scrollTo(curPos.x - size.x + 1, curPos.y - size.y / 2);
    else
        scrollTo(std::max(curPos.x - size.x + 1, std::min(delta.x, curPos.x)),
                 std::max(curPos.y - size.y + 1, std::min(delta.y, curPos.y)));
}

void TViewer::changeBounds(const TRect& bounds) {
    setBounds(bounds);
    delta.x = std::max(0, std::min(delta.x, limit.x - size.x));
    delta.y = std::max(0, std::min(delta.y, limit.y - size.y));
    update(ufView);
}
