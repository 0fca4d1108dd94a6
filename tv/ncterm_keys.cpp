// The ncursesw terminal's keyboard: key sequences, curses key codes and
// characters become the framework's key codes; the end of the terminal ends
// the process.
#include "tv/ncterm_impl.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>

using ncterm::endBySignal;
using ncterm::gWinch;
using ncterm::kEscDelayMs;
using ncterm::requestStop;

namespace {
constexpr int kPrivateKeyBase = 0x4000;

// Whether the terminal's input is gone, after a read that brought nothing
// and left readErrno: a hang-up, an error, or the end of the input (readable
// with nothing to read). Nothing is taken from the input.
bool inputGone(int fd, int readErrno) {
    if (readErrno == EIO)
        return true;
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
        return true;
    int waiting = 0;
    return (p.revents & POLLIN) && ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
}

}  // namespace

ushort TNcursesTerminal::altKeyCode(int ch) {
    static const char rows[3][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const uchar firstScan[3] = {0x10, 0x1E, 0x2C};
    if (ch >= 'A' && ch <= 'Z')
        ch += 'a' - 'A';
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == ch)
                return static_cast<ushort>((firstScan[r] + i) << 8);
    if (ch >= '1' && ch <= '9')
        return static_cast<ushort>((0x78 + ch - '1') << 8);
    switch (ch) {
    case '0': return kbAlt0;
    case '-': return kbAltMinus;
    case '=': return kbAltEqual;
    case ' ': return kbAltSpace;
    default: return 0;
    }
}

void TNcursesTerminal::defineKeys() {
    static const struct {
        const char* seq;
        ushort key;
    } table[] = {
        // Modified keys as xterm and its relatives send them.
        {"\033[1;5D", kbCtrlLeft}, {"\033[1;5C", kbCtrlRight}, {"\033[1;5H", kbCtrlHome},
        {"\033[1;5F", kbCtrlEnd}, {"\033[5;5~", kbCtrlPgUp}, {"\033[6;5~", kbCtrlPgDn},
        {"\033[2;5~", kbCtrlIns}, {"\033[3;5~", kbCtrlDel}, {"\033[2;2~", kbShiftIns},
        {"\033[3;2~", kbShiftDel}, {"\033O5D", kbCtrlLeft}, {"\033O5C", kbCtrlRight},
        // ... as rxvt sends them.
        {"\033Od", kbCtrlLeft}, {"\033Oc", kbCtrlRight}, {"\033[5^", kbCtrlPgUp}, {"\033[6^", kbCtrlPgDn},
        {"\033[7^", kbCtrlHome}, {"\033[8^", kbCtrlEnd}, {"\033[2^", kbCtrlIns}, {"\033[3^", kbCtrlDel},
        // Plain keys in both cursor-key modes, in case the terminal
        // description does not match the terminal.
        {"\033[A", kbUp}, {"\033[B", kbDown}, {"\033[C", kbRight}, {"\033[D", kbLeft},
        {"\033OA", kbUp}, {"\033OB", kbDown}, {"\033OC", kbRight}, {"\033OD", kbLeft},
        {"\033[H", kbHome}, {"\033[F", kbEnd}, {"\033OH", kbHome}, {"\033OF", kbEnd},
        {"\033[1~", kbHome}, {"\033[4~", kbEnd}, {"\033[7~", kbHome}, {"\033[8~", kbEnd},
        {"\033[2~", kbIns}, {"\033[3~", kbDel}, {"\033[5~", kbPgUp}, {"\033[6~", kbPgDn},
        {"\033OP", kbF1}, {"\033OQ", kbF2}, {"\033OR", kbF3}, {"\033OS", kbF4},
        {"\033[11~", kbF1}, {"\033[12~", kbF2}, {"\033[13~", kbF3}, {"\033[14~", kbF4},
        {"\033[15~", kbF5}, {"\033[17~", kbF6}, {"\033[18~", kbF7}, {"\033[19~", kbF8},
        {"\033[20~", kbF9}, {"\033[21~", kbF10}, {"\033[23~", kbF11}, {"\033[24~", kbF12},
        {"\033[[A", kbF1}, {"\033[[B", kbF2}, {"\033[[C", kbF3}, {"\033[[D", kbF4}, {"\033[[E", kbF5},
        {"\033[Z", kbShiftTab},
        // Shift-F6 as xterm and its relatives send it, and as the Linux
        // console and rxvt do (their shifted F1 to F10 are F11 to F20).
        {"\033[17;2~", kbShiftF6}, {"\033[29~", kbShiftF6},
    };
    impl_->keys.clear();
    int next = kPrivateKeyBase;
    for (const auto& k : table) {
        int code = key_defined(k.seq);
        if (code > 0) {
            impl_->keys.emplace(code, k.key);
        } else if (code == 0) {
            if (define_key(k.seq, next) == OK)
                impl_->keys.emplace(next, k.key);
            ++next;
        }
    }
}

ushort TNcursesTerminal::decodeKey(int rc, unsigned wch) {
    if (rc == KEY_CODE_YES) {
        int code = static_cast<int>(wch);
        if (code >= KEY_F(1) && code <= KEY_F(10))
            return static_cast<ushort>(kbF1 + ((code - KEY_F(1)) << 8));
        switch (code) {
        case KEY_F(11): return kbF11;
        case KEY_F(12): return kbF12;
        case KEY_UP: return kbUp;
        case KEY_DOWN: return kbDown;
        case KEY_LEFT: return kbLeft;
        case KEY_RIGHT: return kbRight;
        case KEY_HOME: case KEY_A1: return kbHome;
        case KEY_END: case KEY_C1: return kbEnd;
        case KEY_PPAGE: case KEY_A3: return kbPgUp;
        case KEY_NPAGE: case KEY_C3: return kbPgDn;
        case KEY_IC: return kbIns;
        case KEY_DC: return kbDel;
        case KEY_SIC: return kbShiftIns;
        case KEY_SDC: return kbShiftDel;
        case KEY_BACKSPACE: return kbBack;
        case KEY_BTAB: return kbShiftTab;
        case KEY_ENTER: return kbEnter;
        default: break;
        }
        auto it = impl_->keys.find(code);
        return it != impl_->keys.end() ? it->second : kbNoKey;
    }
    switch (wch) {
    case 0x0D: case 0x0A: return kbEnter;
    case 0x09: return kbTab;
    case 0x08: case 0x7F: return kbBack;
    case 0x1B: return kbEsc;
    case 0x00: return kbNoKey;
    default: break;
    }
    if (wch < 0x80)
        return static_cast<ushort>(wch);
    return unicodeToKoi8(wch);
}

bool TNcursesTerminal::readKey(TEvent& event, int timeoutMs) {
    wtimeout(stdscr, timeoutMs);
    wint_t wch = 0;
    errno = 0;
    int rc = wget_wch(stdscr, &wch);
    if (rc == ERR) {
        // A terminal that went away (closed, hung up) ends the program as a
        // hang-up does, also when hang-ups are ignored: nothing could ever
        // be read again.
        if (impl_->signalsOwned && inputGone(fileno(impl_->in), errno))
            endBySignal(SIGHUP);
        return false;
    }
    if (rc == OK && impl_->suspendChar != _POSIX_VDISABLE && wch == impl_->suspendChar) {
        requestStop();
        return false;
    }
    if (rc == KEY_CODE_YES && wch == KEY_RESIZE) {
        gWinch = 1;
        return false;
    }
    ushort code;
    ushort state = 0;
    if (rc == OK && wch == 0x1B) {
        // Esc, or the prefix of an Alt+key from a terminal that sends Alt as
        // Esc: a key right behind it makes the pair one Alt key.
        wtimeout(stdscr, kEscDelayMs);
        wint_t next = 0;
        int rc2 = wget_wch(stdscr, &next);
        code = kbEsc;
        if (rc2 == OK && next < 0x80 && altKeyCode(static_cast<int>(next))) {
            code = altKeyCode(static_cast<int>(next));
            state = kbAltShift;
        } else if (rc2 == OK) {
            unget_wch(static_cast<wchar_t>(next));
        } else if (rc2 == KEY_CODE_YES) {
            ungetch(static_cast<int>(next));
        }
    } else {
        code = decodeKey(rc, wch);
        if (code == kbNoKey)
            return false;
        switch (code) {
        case kbCtrlLeft: case kbCtrlRight: case kbCtrlHome: case kbCtrlEnd: case kbCtrlPgUp:
        case kbCtrlPgDn: case kbCtrlIns: case kbCtrlDel:
            state = kbCtrlShift;
            break;
        case kbShiftTab: case kbShiftIns: case kbShiftDel: case kbShiftF6:
            state = kbLeftShift;
            break;
        default:
            // Ctrl+letter (Tab, Enter and Backspace have their own codes).
            if (rc == OK && wch < 0x20 && code == wch)
                state = kbCtrlShift;
            break;
        }
    }
    event.what = evKeyDown;
    event.keyDown.keyCode = code;
    event.keyDown.controlKeyState = state;
    return true;
}
