// Draw buffers, palettes, command sets, the small helpers and the memory manager.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tv/commands.h"
#include "tv/drawbuf.h"
#include "tv/memmgr.h"
#include "tv/palette.h"
#include "tv/util.h"
#include "tv/views.h"

// ---- TDrawBuffer

TDrawBuffer::TDrawBuffer() {
    // Each cell holds the character in its low byte and the attribute in its high byte, as the
    // writers below use. A new buffer is therefore spaces (0x20) with attribute 0x07.
    for (auto& c : data) c = 0x0720;
}

// Writes count cells from indent, stopping at maxViewWidth. attr 0 keeps each cell's colour and
// sets only the character; c 0 with a non-zero attr recolours the cells and keeps their
// characters.
void TDrawBuffer::moveChar(ushort indent, char c, ushort attr, ushort count) {
    for (int i = indent; i < int(indent) + count && i < maxViewWidth; ++i) {
        TScreenCell& d = data[i];
        if (attr != 0) {
            if (c != 0)
                d = TScreenCell((attr & 0xFF) << 8 | uchar(c));
            else
                d = TScreenCell((attr & 0xFF) << 8 | (d & 0xFF));
        } else {
            d = TScreenCell((d & 0xFF00) | uchar(c));
        }
    }
}

void TDrawBuffer::moveStr(ushort indent, const char* str, ushort attr) {
    if (!str) return;
    // Stops at the string's NUL or the buffer's end. attr 0 keeps the existing colours.
    for (int i = indent; *str && i < maxViewWidth; ++i, ++str) {
        if (attr != 0)
            data[i] = TScreenCell((attr & 0xFF) << 8 | uchar(*str));
        else
            data[i] = TScreenCell((data[i] & 0xFF00) | uchar(*str));
    }
}

void TDrawBuffer::moveCStr(ushort indent, const char* str, ushort attrs) {
    if (!str) return;
    int i = indent;
    // The low byte of attrs is the normal colour and the high byte the highlight. Each '~' swaps
    // them and takes no cell. For "~O~K" with attrs 0x2E20, 'O' gets 0x2E and 'K' gets 0x20.
    uchar cur = attrs & 0xFF, other = attrs >> 8;
    for (; *str && i < maxViewWidth; ++str) {
        if (*str == '~') {
            uchar t = cur; cur = other; other = t;
            continue;
        }
        data[i++] = TScreenCell(cur << 8 | uchar(*str));
    }
}

void TDrawBuffer::moveBuf(ushort indent, const void* source, ushort attr, ushort count) {
    const uchar* s = static_cast<const uchar*>(source);
    if (!s) return;
    // Copies exactly count bytes, NULs included, unlike moveStr.
    for (int i = indent; i < int(indent) + count && i < maxViewWidth; ++i, ++s) {
        if (attr != 0)
            data[i] = TScreenCell((attr & 0xFF) << 8 | *s);
        else
            data[i] = TScreenCell((data[i] & 0xFF00) | *s);
    }
}

void TDrawBuffer::putAttribute(ushort indent, ushort attr) {
    // An indent past the buffer is ignored. Only the attribute byte changes.
    if (indent < maxViewWidth) data[indent] = TScreenCell((attr & 0xFF) << 8 | (data[indent] & 0xFF));
}

void TDrawBuffer::putChar(ushort indent, ushort c) {
    // Only the character byte changes; the cell keeps its colour.
    if (indent < maxViewWidth) data[indent] = TScreenCell((data[indent] & 0xFF00) | (c & 0xFF));
}

// ---- TPalette

TPalette::TPalette() : data(1, 0) {}

// data[0] stores the length, capped at 255, so palette index n maps to d[n - 1]. A 300-byte source
// keeps its first 255 entries.
TPalette::TPalette(const char* d, ushort len) : data(size_t(len) + 1) {
    data[0] = uchar(len > 255 ? 255 : len);
    data.resize(size_t(data[0]) + 1);
    for (size_t i = 1; i < data.size(); ++i) data[i] = uchar(d[i - 1]);
}

uchar& TPalette::operator[](int index) {
    // Out-of-range indexes, including 0 at the length byte's edge cases, return a shared dummy
    // reset to 0, so writes through it are lost.
    if (index < 0 || size_t(index) >= data.size()) {
        dummy = 0;
        return dummy;
    }
    return data[size_t(index)];
}

uchar TPalette::operator[](int index) const {
    if (index < 0 || size_t(index) >= data.size()) return 0;
    return data[size_t(index)];
}

// ---- TCommandSet

TCommandSet::TCommandSet() { memset(cmds, 0, sizeof cmds); }

Boolean TCommandSet::has(int cmd) const {
    if (cmd < 0 || cmd > 255) return False;
    // The 256 commands fit in 32 bytes: byte cmd >> 3, bit cmd & 7. For example, command 10 is
    // byte 1, bit 2. Commands outside 0..255 read as disabled, and enabling or disabling them does
    // nothing.
    return (cmds[cmd >> 3] & (1 << (cmd & 7))) != 0;
}

void TCommandSet::disableCmd(int cmd) {
    if (cmd >= 0 && cmd <= 255) cmds[cmd >> 3] &= uchar(~(1 << (cmd & 7)));
}

void TCommandSet::enableCmd(int cmd) {
    if (cmd >= 0 && cmd <= 255) cmds[cmd >> 3] |= uchar(1 << (cmd & 7));
}

void TCommandSet::disableCmd(const TCommandSet& tc) {
    // Works on whole bytes: every command set in tc is cleared here.
    for (int i = 0; i < 32; ++i) cmds[i] &= uchar(~tc.cmds[i]);
}

void TCommandSet::enableCmd(const TCommandSet& tc) {
    for (int i = 0; i < 32; ++i) cmds[i] |= tc.cmds[i];
}

Boolean TCommandSet::isEmpty() const {
    for (uchar c : cmds)
        if (c) return False;
    return True;
}

Boolean operator==(const TCommandSet& a, const TCommandSet& b) { return memcmp(a.cmds, b.cmds, 32) == 0; }

// ---- helpers

static const char altCodes1[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";  // scan codes 0x10..0x32
// Entry i of altCodes1 belongs to scan code 0x10 + i, and entry i of altCodes2 to 0x78 + i. NUL
// entries are gaps that match no letter.
static const char altCodes2[] = "1234567890-=";                               // scan codes 0x78..0x83

// Returns the uppercased character after the first '~', so "~Y~es" gives 'Y'. It returns 0 when
// there is no '~' or the '~' ends the string.
char hotKey(const char* s) {
    if (!s) return 0;
    const char* p = strchr(s, '~');
    if (!p || !p[1]) return 0;
    return char(toupper(uchar(p[1])));
}

Boolean hotKeyMatches(const TEvent& event, char c, Boolean letterAlone) {
    if (c == 0 || event.what != evKeyDown) return False;
    if (event.keyDown.keyCode == getAltCode(c)) return True;
    // When letterAlone is true, the plain letter in either case also matches.
    return letterAlone && toupper(event.keyDown.charScan.charCode) == uchar(c);
}

Boolean inPostProcess(const TView* view) {
    return view && view->owner && view->owner->phase == TView::phPostProcess;
}

void repostEvent(TView* view, TEvent& event, ushort what, ushort command) {
    event.what = what;
    event.message.command = command;
    event.message.infoPtr = nullptr;
    // The new event goes to the queue and the original is then cleared, so the caller's event is
    // not handled further under its old meaning.
    view->putEvent(event);
    view->clearEvent(event);
}

ushort getAltCode(char c) {
    if (c == 0) return 0;
    c = char(toupper(uchar(c)));
    if (uchar(c) == 0xF0) return 0x0200;  // Alt-Space
    // 'y' becomes 'Y', which sits at index 5 of altCodes1, giving scan 0x15 and key code 0x1500;
    // the low byte is 0 for Alt keys.
    for (size_t i = 0; i < sizeof altCodes1 - 1; ++i)
        if (altCodes1[i] == c) return ushort((i + 0x10) << 8);
    for (size_t i = 0; i < sizeof altCodes2 - 1; ++i)
        if (altCodes2[i] == c) return ushort((i + 0x78) << 8);
    return 0;
}

char getAltChar(ushort keyCode) {
    // A non-zero low byte means a character key, not an Alt code.
    if ((keyCode & 0xFF) != 0) return 0;
    unsigned scan = keyCode >> 8;
    if (scan == 0x02) return char(0xF0);
    if (scan >= 0x10 && scan < 0x10 + sizeof altCodes1 - 1) return altCodes1[scan - 0x10];
    if (scan >= 0x78 && scan < 0x78 + sizeof altCodes2 - 1) return altCodes2[scan - 0x78];
    return 0;
}

ushort ctrlToArrow(ushort keyCode) {
    static const uchar ctrlCodes[] = {kbCtrlS, kbCtrlD, kbCtrlE, kbCtrlX, kbCtrlA, kbCtrlF,
                                      kbCtrlG, kbCtrlV, kbCtrlR, kbCtrlC, kbCtrlH};
    static const ushort arrowCodes[] = {kbLeft, kbRight, kbUp,  kbDown, kbHome, kbEnd,
                                        kbDel,  kbIns,   kbPgUp, kbPgDn, kbBack};
    // Only the low byte is compared; keys not in the table come back unchanged. Both arrays must
    // keep the same length and order.
    for (size_t i = 0; i < sizeof ctrlCodes; ++i)
        if ((keyCode & 0x00FF) == ctrlCodes[i]) return arrowCodes[i];
    return keyCode;
}

int cstrlen(const char* s) {
    if (!s) return 0;
    int n = 0;
    // Counts displayed characters only: "~Y~es" gives 3.
    for (; *s; ++s)
        if (*s != '~') ++n;
    return n;
}

char* newStr(const char* s) {
    if (!s) return nullptr;
    size_t n = strlen(s) + 1;
    char* t = new char[n];
    memcpy(t, s, n);
    return t;
}

void* message(TView* receiver, ushort what, ushort command, void* infoPtr) {
    if (!receiver) return nullptr;
    TEvent event;
    event.what = what;
    event.message.command = command;
    event.message.infoPtr = infoPtr;
    // The event goes straight to the receiver's handleEvent, not through a queue. If the handler
    // cleared it to evNothing, the caller gets infoPtr as the handler left it; otherwise the
    // result is nullptr.
    receiver->handleEvent(event);
    if (event.what == evNothing) return event.message.infoPtr;
    return nullptr;
}

// ---- TVMemMgr

namespace {
size_t safetyPoolSize = 4096;
// The pool is allocated at static initialisation. While it exists, memory is not reported low.
void* safetyPool = std::malloc(4096);
}  // namespace

void TVMemMgr::allocateDiscardable(void*& adr, size_t size) {
    adr = nullptr;
    if (safetyPoolExhausted()) return;
    // A zero size asks for one byte, so a successful zero-size request still yields a non-null
    // block and is not mistaken for running out.
    adr = std::malloc(size ? size : 1);
    if (!adr) {
        // Memory ran out: give the pool back so that the program can go on
        // and report that memory is low.
        std::free(safetyPool);
        safetyPool = nullptr;
    }
}

void TVMemMgr::freeDiscardable(void* block) { std::free(block); }

void TVMemMgr::resizeSafetyPool(size_t size) {
    // The old pool is freed first. A size of 0 leaves no pool, which safetyPoolExhausted then
    // reports as low memory.
    std::free(safetyPool);
    safetyPool = nullptr;
    safetyPoolSize = size;
    if (size) safetyPool = std::malloc(size);
}

bool TVMemMgr::safetyPoolExhausted() { return safetyPool == nullptr; }

// True exactly when the safety pool is gone.
bool lowMemory() { return TVMemMgr::safetyPoolExhausted(); }
