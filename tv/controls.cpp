// Buttons, static texts, labels and input lines.
#include "tv/controls.h"

#include <cstring>

#include "tv/drawbuf.h"
#include "tv/glyphs.h"
#include "tv/util.h"

namespace {

// Palettes of the controls, each copied into its control's own palette. The constructors pass
// sizeof minus one so that the string's terminating NUL is not counted as an entry.
const char cpButton[] = "\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F";
const char cpStaticText[] = "\x06";
const char cpLabel[] = "\x07\x08\x09\x09";
const char cpInputLine[] = "\x13\x13\x14\x15";

// Marks of an input line whose text runs on beyond its left or right edge.
constexpr char leftArrow = '<', rightArrow = '>';

// These are the high (scan) bytes of kbHome, kbLeft, kbRight and kbEnd in events.h.
constexpr uchar padKeys[] = {0x47, 0x4B, 0x4D, 0x4F};  // Home, Left, Right, End
// The character code that Ctrl-Y delivers, equal to kbCtrlY. TInputLine::handleEvent clears the
// whole text on it.
constexpr uchar ctrlYCode = 0x19;

// Tests only the scan byte, so the key matches whatever its character byte holds.
bool isPadKey(uchar scanCode) {
    for (uchar k : padKeys)
        if (k == scanCode) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- TButton

TButton::TButton(const TRect& bounds, const char* aTitle, ushort aCommand, ushort aFlags)
    : TView(bounds),
      title(newStr(aTitle)),
      command(aCommand),
      flags(uchar(aFlags)),
      amDefault(Boolean((aFlags & bfDefault) != 0)),
      palette(cpButton, sizeof(cpButton) - 1) {
    // Pre- and post-processing let the button see key events while another view has the focus, so
    // its hot key still works. Broadcasts carry cmDefault, cmGrabDefault, cmReleaseDefault and
    // cmCommandSetChanged to handleEvent.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    // The state is set once here; afterwards the cmCommandSetChanged broadcast keeps it in step
    // with the command set.
    if (!commandEnabled(aCommand)) state |= sfDisabled;
}

// title came from newStr, so it is released with delete[].
TButton::~TButton() { delete[] title; }

TPalette& TButton::getPalette() const { return palette; }

void TButton::draw() { drawState(False); }

// With bfLeftJust the title starts one cell past the face's start. Otherwise it is centred: for
// example s = 11 and a cstrlen of 2 give l = (11 - 2 - 1) / 2 = 4. l is never below 1.
void TButton::drawTitle(TDrawBuffer& b, int s, int i, ushort cButton) {
    int l;
    if (flags & bfLeftJust) {
        l = 1;
    } else {
        l = (s - cstrlen(title) - 1) / 2;
        if (l < 1) l = 1;
    }
    // moveCStr uses the low byte of cButton for plain text and the high byte for the part between
    // tildes.
    b.moveCStr(i + l, title, cButton);
}

// Colour precedence is disabled, then selected while active, then default while active, then
// normal. Each getColor result supplies both bytes that drawTitle passes to moveCStr.
void TButton::drawState(Boolean down) {
    ushort cButton;
    if (state & sfDisabled) {
        cButton = getColor(0x0404);
    } else {
        cButton = getColor(0x0501);
        if (state & sfActive) {
            if (state & sfSelected)
                cButton = getColor(0x0703);
            else if (amDefault)
                cButton = getColor(0x0602);
        }
    }
    ushort cShadow = getColor(8);
    // s is the last column. The title row sits just above the middle: a 2-row button draws it on
    // row 0, a 4-row button on row 1.
    int s = size.x - 1;
    int titleRow = size.y / 2 - 1;
    char bottom = ' ';
    TDrawBuffer b;
    // Every row except the last is face. Column 0 always carries the shadow attribute.
    for (int y = 0; y <= size.y - 2; y++) {
        int i;
        b.moveChar(0, ' ', cButton, size.x);
        b.putAttribute(0, cShadow);
        // A pressed face shifts one column right, so the text starts at column 2 and no right edge
        // or bottom half-blocks are drawn. A raised face shows a half block at its right edge on
        // row 0 and a full block below that.
        if (down) {
            b.putAttribute(1, cShadow);
            bottom = ' ';
            i = 2;
        } else {
            b.putAttribute(s, cShadow);
            b.putChar(s, uchar(y == 0 ? lowerHalfBlock : fullBlock));
            bottom = upperHalfBlock;
            i = 1;
        }
        if (y == titleRow && title != nullptr) drawTitle(b, s, i, cButton);
        writeLine(0, y, size.x, 1, b);
    }
    // The bottom row has two shadow cells followed by s - 1 cells of the bottom character, size.x
    // cells in all.
    b.moveChar(0, ' ', cShadow, 2);
    b.moveChar(2, bottom, cShadow, s - 1);
    writeLine(0, size.y - 1, size.x, 1, b);
}

// Only buttons without bfDefault take or give back the default role. The broadcast tells the
// bfDefault button to drop or regain its own default look (see cmGrabDefault below).
void TButton::makeDefault(Boolean enable) {
    if ((flags & bfDefault) == 0) {
        message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
        amDefault = enable;
        drawView();
    }
}

void TButton::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState & (sfSelected | sfActive)) drawView();
    // A button that gains the focus becomes the default, and it returns the role when the focus
    // leaves.
    if (aState & sfFocused) makeDefault(enable);
}

void TButton::press() {
    // cmRecordHistory is broadcast to the owner before the command goes out.
    message(owner, evBroadcast, cmRecordHistory, nullptr);
    // With bfBroadcast the owner receives the command at once. Otherwise the evCommand is queued
    // through putEvent and handled later.
    if (flags & bfBroadcast) {
        message(owner, evBroadcast, command, this);
    } else {
        TEvent e;
        e.what = evCommand;
        e.message.command = command;
        e.message.infoPtr = this;
        putEvent(e);
    }
}

void TButton::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    switch (event.what) {
    case evKeyDown: {
        if (hotKeyMatches(event, hotKey(title), inPostProcess(this)) ||
            ((state & sfFocused) && event.keyDown.charScan.charCode == ' ')) {
            press();
            clearEvent(event);
        }
        break;
    }
    case evBroadcast:
        switch (event.message.command) {
        case cmDefault:
            // Only the current default button answers cmDefault, and only while enabled. Clearing
            // the event keeps any other button from also pressing.
            if (amDefault && !(state & sfDisabled)) {
                press();
                clearEvent(event);
            }
            break;
        case cmGrabDefault:
        case cmReleaseDefault:
            if (flags & bfDefault) {
                // The bfDefault button loses its default look while another button holds the role
                // and regains it on cmReleaseDefault.
                amDefault = Boolean(event.message.command == cmReleaseDefault);
                drawView();
            }
            break;
        case cmCommandSetChanged:
            setState(sfDisabled, Boolean(!commandEnabled(command)));
            drawView();
            break;
        }
        break;
    }
}

// ---------------------------------------------------------------- TStaticText

TStaticText::TStaticText(const TRect& bounds, const char* aText)
    : TView(bounds), text(newStr(aText)), palette(cpStaticText, sizeof(cpStaticText) - 1) {}

TStaticText::~TStaticText() { delete[] text; }

TPalette& TStaticText::getPalette() const { return palette; }

void TStaticText::getText(char* s) {
    // A null text yields an empty string.
    if (text == nullptr) {
        *s = '\0';
        return;
    }
    size_t n = std::strlen(text);
    // At most 255 bytes are copied, so the copy and its NUL fit the 256-byte buffer.
    if (n > 255) n = 255;
    std::memcpy(s, text, n);
    s[n] = '\0';
}

void TStaticText::draw() {
    ushort color = getColor(1);
    char s[256];
    getText(s);
    int l = int(std::strlen(s));
    int p = 0;
    bool center = false;
    TDrawBuffer b;
    // Rows past the end of the text are drawn blank.
    for (int y = 0; y < size.y; y++) {
        b.moveChar(0, ' ', color, size.x);
        if (p < l) {
            if (s[p] == '\x03') {
                center = true;
                ++p;
            }
            // Take whole words while they fit; a word longer than the row is cut.
            int i = p, j;
            // Each pass adds leading spaces plus one word, and it stops once a newline, the text's
            // end or the row width is reached. With width 10 and "hello wonderful world", row 0
            // overshoots to 15, so it falls back to the previous word end j = 5 and draws "hello".
            do {
                j = p;
                while (p < l && s[p] == ' ') ++p;
                while (p < l && s[p] != ' ' && s[p] != '\n') ++p;
            } while (p < l && p < i + size.x && s[p] != '\n');
            // When no whole word fits (j == i), the word is cut at the row width. For example,
            // "wonderful" at width 4 draws "wond", and the next row continues at "erful".
            if (p > i + size.x) p = j > i ? j : i + size.x;
            // Centring uses the drawn length: 5 characters in a 10-wide view start at column 2.
            int x = center ? (size.x - p + i) / 2 : 0;
            b.moveBuf(x, s + i, color, p - i);
            while (p < l && s[p] == ' ') ++p;
            // Centring lasts across wrapped rows until a newline ends the paragraph.
            if (p < l && s[p] == '\n') {
                center = false;
                ++p;
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(const TRect& bounds, const char* aText, TView* aLink)
    : TStaticText(bounds, aText), link(aLink), light(False) {
    // The label's palette replaces the one TStaticText set up.
    palette = TPalette(cpLabel, sizeof(cpLabel) - 1);
    // Pre- and post-processing let the hot key reach the label while its linked control or another
    // view has the focus. Broadcasts bring cmReceivedFocus and cmReleasedFocus.
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

void TLabel::draw() {
    ushort color = light ? getColor(0x0402) : getColor(0x0301);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    // The caption starts at column 1, so column 0 stays blank.
    if (text != nullptr) b.moveCStr(1, text, color);
    writeLine(0, 0, size.x, 1, b);
}

void TLabel::focusLink(TEvent& event) {
    // The event is cleared even when there is no link or the link is not selectable, so the hot
    // key is always consumed.
    if (link != nullptr && (link->options & ofSelectable)) link->focus();
    clearEvent(event);
}

void TLabel::handleEvent(TEvent& event) {
    TStaticText::handleEvent(event);
    if (event.what == evKeyDown) {
        if (hotKeyMatches(event, hotKey(text), inPostProcess(this))) focusLink(event);
    } else if (event.what == evBroadcast && link != nullptr &&
               (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
        // Any focus broadcast triggers a recheck. The highlight follows the link's own sfFocused
        // bit, not the view named in the broadcast.
        light = Boolean((link->state & sfFocused) != 0);
        drawView();
    }
}

// ---------------------------------------------------------------- TInputLine

TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TView(bounds),
      data(nullptr),
      maxLen(aMaxLen < 0 ? 0 : aMaxLen),
      curPos(0),
      firstPos(0),
      selStart(0),
      selEnd(0),
      palette(cpInputLine, sizeof(cpInputLine) - 1) {
    // maxLen + 1 zeroed bytes hold an empty, NUL-terminated text. maxLen was clamped to at least 0
    // above.
    data = new char[maxLen + 1]();
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

TInputLine::~TInputLine() { delete[] data; }

TPalette& TInputLine::getPalette() const { return palette; }

// Matches the byte count that getData writes and setData clears.
ushort TInputLine::dataSize() { return ushort(maxLen + 1); }

int TInputLine::textLen() const { return int(std::strlen(data)); }

Boolean TInputLine::canScroll(int delta) {
    if (delta < 0) return Boolean(firstPos > 0);
    // Text columns run from 1 to size.x - 2. With width 10, a 9-character text shown from firstPos
    // 0 gives 9 + 2 > 10, so the right arrow appears.
    if (delta > 0) return Boolean(textLen() - firstPos + 2 > size.x);
    return False;
}

void TInputLine::draw() {
    ushort color = (state & sfFocused) ? getColor(2) : getColor(1);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    int len = textLen();
    int shown = len - firstPos;
    if (shown > size.x - 2) shown = size.x - 2;
    // Text is drawn from column 1. Column 0 and the last column are kept for the scroll arrows.
    if (shown > 0) b.moveBuf(1, data + firstPos, color, shown);
    if (canScroll(1)) b.moveChar(size.x - 1, rightArrow, getColor(4), 1);
    if (state & sfSelected) {
        if (canScroll(-1)) b.moveChar(0, leftArrow, getColor(4), 1);
        // Selection bounds are made relative to firstPos and clipped to the visible text columns,
        // then shifted by one for the left arrow column.
        int l = selStart - firstPos;
        int r = selEnd - firstPos;
        if (l < 0) l = 0;
        if (r > size.x - 2) r = size.x - 2;
        ushort selColor = getColor(3);
        for (int x = l; x < r; x++) b.putAttribute(x + 1, selColor);
    }
    writeLine(0, 0, size.x, size.y, b);
    // The cursor cell is offset by one for the arrow column.
    setCursor(curPos - firstPos + 1, 0);
}

void TInputLine::getData(void* rec) {
    // The text with its NUL, then NUL bytes up to the data size.
    size_t n = std::strlen(data);
    std::memcpy(rec, data, n);
    // Because the text never exceeds maxLen, at least one NUL byte is written.
    std::memset(static_cast<char*>(rec) + n, 0, size_t(maxLen) + 1 - n);
}

void TInputLine::setData(void* rec) {
    // Take the given text up to its NUL, never more than maxLen characters,
    // and never read beyond that NUL.
    const char* src = static_cast<const char*>(rec);
    int n = 0;
    while (n < maxLen && src[n] != '\0') n++;
    std::memset(data, 0, size_t(maxLen) + 1);
    std::memcpy(data, src, size_t(n));
    // New data arrives fully selected with the cursor at its end.
    selectAll(True);
}

void TInputLine::selectAll(Boolean enable) {
    selStart = 0;
    curPos = selEnd = enable ? textLen() : 0;
    // Scrolls so that the cursor lands just past the last text column. For example, width 10 and
    // 20 characters give firstPos 12, which puts the cursor in column 9.
    firstPos = curPos - size.x + 2;
    if (firstPos < 0) firstPos = 0;
    drawView();
}

void TInputLine::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // Gaining selection, or activation while selected, selects everything. Losing it clears the
    // selection and moves the cursor to 0.
    if (aState == sfSelected || (aState == sfActive && (state & sfSelected))) selectAll(enable);
}

void TInputLine::deleteSelect() {
    if (selStart < selEnd) {
        int len = textLen();
        // The move includes the terminating NUL. selStart and selEnd are left as they are;
        // handleEvent resets them afterwards.
        std::memmove(data + selStart, data + selEnd, size_t(len - selEnd) + 1);
        curPos = selStart;
    }
}

void TInputLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // Only key presses reach an input line that is selected; everything else passes on untouched.
    if (!(state & sfSelected) || event.what != evKeyDown) return;

    event.keyDown.keyCode = ctrlToArrow(event.keyDown.keyCode);
    bool extendBlock = false;
    int anchor = 0;
    // Clearing the character byte turns a shifted pad key into the plain kbHome, kbLeft, kbRight
    // or kbEnd code, so the switch below matches. The anchor is the selection end that stays
    // fixed. With selection 2..5, cursor 5 and Shift+Left, the anchor is 2 and the result is 2..4.
    if (isPadKey(event.keyDown.charScan.scanCode) && (event.keyDown.controlKeyState & kbShift)) {
        event.keyDown.charScan.charCode = 0;
        if (curPos == selEnd)
            anchor = selStart;
        else if (selStart == selEnd)  // no selection yet: it starts at the cursor
            anchor = curPos;
        else
            anchor = selEnd;
        extendBlock = true;
    }

    int len = textLen();
    switch (event.keyDown.keyCode) {
    case kbLeft:
        if (curPos > 0) curPos--;
        break;
    case kbRight:
        if (curPos < len) curPos++;
        break;
    case kbHome:
        curPos = 0;
        break;
    case kbEnd:
        curPos = len;
        break;
    case kbBack:
        if (curPos > 0) {
            // Backspace removes the character before the cursor, NUL included in the move, and
            // ignores any selection.
            std::memmove(data + curPos - 1, data + curPos, size_t(len - curPos) + 1);
            curPos--;
            if (firstPos > 0) firstPos--;
        }
        break;
    case kbDel:
        // Without a selection, Del selects the single character at the cursor so that deleteSelect
        // removes just that one.
        if (selStart == selEnd && curPos < len) {
            selStart = curPos;
            selEnd = curPos + 1;
        }
        deleteSelect();
        break;
    case kbIns:
        // This toggle reaches TView::setState. It is not sfSelected, so the text stays as it is.
        setState(sfCursorIns, Boolean(!(state & sfCursorIns)));
        break;
    default: {
        uchar ch = event.keyDown.charScan.charCode;
        // Any character code from space upward counts, bytes above 0x7F included. A selection is
        // replaced by the typed character.
        if (ch >= ' ') {
            deleteSelect();
            len = textLen();
            // Overwrite mode first removes the character at the cursor. That is why a full line
            // still accepts overwriting inside its text.
            if ((state & sfCursorIns) && curPos < len) {  // overwrite mode
                std::memmove(data + curPos, data + curPos + 1, size_t(len - curPos));
                len--;
            }
            // A full line ignores insertion at its end or in insert mode.
            if (len < maxLen) {
                if (firstPos > curPos) firstPos = curPos;
                std::memmove(data + curPos + 1, data + curPos, size_t(len - curPos) + 1);
                data[curPos++] = char(ch);
            }
        } else if (ch == ctrlYCode) {
            data[0] = '\0';
            curPos = 0;
        } else {
            // Other control characters leave the event uncleared so the owner can handle them.
            return;
        }
    }
    }

    if (extendBlock) {
        if (curPos < anchor) {
            selStart = curPos;
            selEnd = anchor;
        } else {
            selStart = anchor;
            selEnd = curPos;
        }
    } else {
        // Any key without Shift drops the selection.
        selStart = selEnd = 0;
    }
    // Keeps the cursor visible between columns 1 and size.x - 1. With width 10 and curPos 15,
    // firstPos becomes at least 7, which puts the cursor in column 9.
    if (firstPos > curPos) firstPos = curPos;
    int minFirst = curPos - size.x + 2;
    if (firstPos < minFirst) firstPos = minFirst;
    drawView();
    // Every key handled above is consumed here.
    clearEvent(event);
}
