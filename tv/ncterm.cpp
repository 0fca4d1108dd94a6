// The ncursesw terminal. See tv/ncterm.h.
#include "tv/ncterm.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <unordered_map>

namespace {

// ---------------------------------------------------------------------------
// Character tables

// KOI8-R 0x80-0xFF.
const unsigned short kKoi8High[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  // 80
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  // 88
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  // 90
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  // 98
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  // A0
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  // A8
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  // B0
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  // B8
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // C0
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // C8
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // D0
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  // D8
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // E0
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // E8
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // F0
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  // F8
};

// Control bytes in cells: the framework's arrows and marks of the PC
// character set (scroll-bar arrows 0x10/0x11/0x1E/0x1F, zoom icons 0x12/0x18).
const unsigned short kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
const char kLowAscii[33] = " ****o*o*o*of*Ao><|!PS_|^v><L-^v";
static_assert(sizeof kLowAscii == 33, "one stand-in per control byte");

// Plain ASCII stand-ins for 0x80-0xBF where neither the character set nor the
// line-drawing set has the character (Cyrillic letters become '?').
const char kHighAscii[65] =
    "-|+++++++++#####"    // 80: lines and blocks
    "###(#.v~<> )o2./"    // 90: shading and signs
    "=|+e++++++++++++"    // A0: double lines, small yo
    "+++E+++++++++++c";   // B0: double lines, capital yo, copyright
static_assert(sizeof kHighAscii == 65, "one stand-in per byte 0x80-0xBF");

// The terminal's line-drawing set for the KOI8-R line and block bytes,
// or 0 for "no such glyph" (then the ASCII stand-in is used).
chtype acsFor(uchar c) {
    switch (c) {
    case 0x80: case 0xA0: return ACS_HLINE;
    case 0x81: case 0xA1: return ACS_VLINE;
    case 0x82: case 0xA2: case 0xA4: case 0xA5: return ACS_ULCORNER;
    case 0x83: case 0xA6: case 0xA7: case 0xA8: return ACS_URCORNER;
    case 0x84: case 0xA9: case 0xAA: case 0xAB: return ACS_LLCORNER;
    case 0x85: case 0xAC: case 0xAD: case 0xAE: return ACS_LRCORNER;
    case 0x86: case 0xAF: case 0xB0: case 0xB1: return ACS_LTEE;
    case 0x87: case 0xB2: case 0xB4: case 0xB5: return ACS_RTEE;
    case 0x88: case 0xB6: case 0xB7: case 0xB8: return ACS_TTEE;
    case 0x89: case 0xB9: case 0xBA: case 0xBB: return ACS_BTEE;
    case 0x8A: case 0xBC: case 0xBD: case 0xBE: return ACS_PLUS;
    case 0x8B: case 0x8C: case 0x8D: case 0x8E: case 0x8F: case 0x94: return ACS_BLOCK;
    case 0x90: case 0x91: case 0x92: return ACS_CKBOARD;
    case 0x95: case 0x9E: return ACS_BULLET;
    case 0x98: return ACS_LEQUAL;
    case 0x99: return ACS_GEQUAL;
    case 0x9C: return ACS_DEGREE;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Process-wide signal state (one terminal owns the signals at a time).

volatile sig_atomic_t gTicks = 0;
volatile sig_atomic_t gWinch = 0;
volatile sig_atomic_t gTstp = 0;
volatile sig_atomic_t gCont = 0;
volatile sig_atomic_t gQuit = 0;

int gTtyFd = -1;
bool gHaveShellModes = false;
struct termios gShellModes;
char gRestoreSeq[512];
size_t gRestoreLen = 0;
TNcursesTerminal* gActive = nullptr;

const int kOwnSignals[] = {SIGALRM, SIGWINCH, SIGTSTP, SIGCONT, SIGINT, SIGQUIT,
                           SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP};
constexpr int kOwnCount = sizeof(kOwnSignals) / sizeof(kOwnSignals[0]);

void onAlarm(int) { gTicks = gTicks + 1; }
void onWinch(int) { gWinch = 1; }
void onTstp(int) { gTstp = 1; }
void onCont(int) { gCont = 1; }
void onQuit(int) { gQuit = 1; }

// Leaves the terminal as it was found, with async-signal-safe calls only, and
// dies of the same signal.
void onFatal(int sig) {
    int saved = errno;
    if (gTtyFd >= 0) {
        if (gRestoreLen > 0) {
            ssize_t r = write(gTtyFd, gRestoreSeq, gRestoreLen);
            (void)r;
        }
        if (gHaveShellModes)
            tcsetattr(gTtyFd, TCSADRAIN, &gShellModes);
    }
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved;
}

void startTimer(bool on) {
    struct itimerval it;
    std::memset(&it, 0, sizeof it);
    if (on) {
        it.it_interval.tv_usec = 100000;
        it.it_value.tv_usec = 100000;
    }
    setitimer(ITIMER_REAL, &it, nullptr);
}

void closeAtExit() {
    if (gActive)
        gActive->close();
}

void appendCap(std::string& s, const char* name) {
    char* v = tigetstr(const_cast<char*>(name));
    if (v && v != reinterpret_cast<char*>(-1))
        s += v;
}

// Brightness of the PC colours, to decide reverse video on monochrome screens.
const int kLum[16] = {0, 1, 4, 5, 2, 3, 5, 8, 6, 7, 11, 12, 9, 10, 13, 15};
// PC colour number -> curses colour number.
const short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr TScreenCell kBlank = 0x0720;    // space, light grey on black
constexpr TScreenCell kUnknown = 0xFFFF;  // "the terminal shows something else"
constexpr int kEscDelayMs = 40;
constexpr int kPrivateKeyBase = 0x4000;
const char kQuitQuestion[] = "Warning: are you sure you want to quit ?";

}  // namespace

struct TNcursesTerminal::Glyph {
    wchar_t ch;
    attr_t extra;
};

struct TNcursesTerminal::Impl {
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    Glyph glyphs[256];
    attr_t colorAttr[256];
    short colorPair[256];
    std::unordered_map<int, ushort> keys;  // curses key code -> key code
    struct sigaction oldActions[kOwnCount];
    bool installed[kOwnCount] = {};
    bool tstpIgnored = false;
    bool signalsOwned = false;
};

TNcursesTerminal::TNcursesTerminal() : TNcursesTerminal(Options()) {}

TNcursesTerminal::TNcursesTerminal(const Options& options) : opt_(options), impl_(new Impl) {}

TNcursesTerminal::~TNcursesTerminal() {
    close();
    delete impl_;
}

unsigned TNcursesTerminal::koi8ToUnicode(uchar c) {
    if (c < 0x20)
        return kLowGlyphs[c];
    if (c < 0x7F)
        return c;
    if (c == 0x7F)
        return 0x2302;
    return kKoi8High[c - 0x80];
}

uchar TNcursesTerminal::unicodeToKoi8(unsigned u) {
    if (u < 0x80)
        return static_cast<uchar>(u);
    for (int i = 0; i < 128; ++i)
        if (kKoi8High[i] == u)
            return static_cast<uchar>(0x80 + i);
    return 0;
}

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

// ---------------------------------------------------------------------------
// Opening and closing

bool TNcursesTerminal::open() {
    if (open_)
        return true;
    // The character type comes from the environment whatever the program did
    // about messages: it decides how cells are shown and keys are read.
    std::setlocale(LC_CTYPE, "");

    impl_->out = opt_.out ? opt_.out : stdout;
    impl_->in = opt_.in ? opt_.in : stdin;
    const char* term = opt_.termType ? opt_.termType : std::getenv("TERM");
    if (!term || !*term) {
        std::fprintf(stderr, "Cannot open the terminal: TERM is not set.\n");
        return false;
    }
    int outFd = fileno(impl_->out), inFd = fileno(impl_->in);
    if (opt_.requireTty && (!isatty(inFd) || !isatty(outFd))) {
        std::fprintf(stderr, "Cannot open the terminal: standard input and output must be a terminal.\n");
        return false;
    }
    // Check the terminal type quietly first, to say precisely what is wrong.
    {
        int err = 0;
        TERMINAL* saved = cur_term;
        if (setupterm(const_cast<char*>(term), outFd, &err) != OK) {
            if (err == 0)
                std::fprintf(stderr, "Cannot open the terminal: unknown terminal type '%s'.\n", term);
            else
                std::fprintf(stderr, "Cannot open the terminal: no terminal description found for '%s'.\n", term);
            set_curterm(saved);
            return false;
        }
        char* cup = tigetstr(const_cast<char*>("cup"));
        bool usable = cup && cup != reinterpret_cast<char*>(-1) && tigetflag(const_cast<char*>("hc")) <= 0;
        TERMINAL* probe = cur_term;
        set_curterm(saved);
        del_curterm(probe);
        if (!usable) {
            std::fprintf(stderr, "Cannot open the terminal: terminal type '%s' cannot show a full screen.\n", term);
            return false;
        }
    }

    gHaveShellModes = false;
    if (isatty(outFd) && tcgetattr(outFd, &gShellModes) == 0)
        gHaveShellModes = true;

    // Our handlers go in before the screen starts, so that the library keeps
    // its own hands off these signals. Without our handlers the library is
    // kept off them too (ignored for the moment it starts).
    struct sigaction libOld[4];
    const int libSignals[4] = {SIGINT, SIGTERM, SIGTSTP, SIGWINCH};
    if (opt_.handleSignals) {
        for (int i = 0; i < kOwnCount; ++i) {
            int sig = kOwnSignals[i];
            struct sigaction cur;
            sigaction(sig, nullptr, &cur);
            // A signal the program was told to ignore stays ignored (no job
            // control: SIGTSTP ignored, started in the background: SIGINT).
            if (cur.sa_handler == SIG_IGN && sig != SIGALRM && sig != SIGWINCH && sig != SIGCONT) {
                if (sig == SIGTSTP)
                    impl_->tstpIgnored = true;
                continue;
            }
            struct sigaction sa;
            std::memset(&sa, 0, sizeof sa);
            sigemptyset(&sa.sa_mask);
            switch (sig) {
            case SIGALRM: sa.sa_handler = onAlarm; sa.sa_flags = SA_RESTART; break;
            case SIGWINCH: sa.sa_handler = onWinch; break;
            case SIGTSTP: sa.sa_handler = onTstp; break;
            case SIGCONT: sa.sa_handler = onCont; sa.sa_flags = SA_RESTART; break;
            case SIGINT: case SIGQUIT: sa.sa_handler = onQuit; break;
            default: sa.sa_handler = onFatal; break;
            }
            sigaction(sig, &sa, &impl_->oldActions[i]);
            impl_->installed[i] = true;
        }
        impl_->signalsOwned = true;
    } else {
        struct sigaction ign;
        std::memset(&ign, 0, sizeof ign);
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        for (int i = 0; i < 4; ++i)
            sigaction(libSignals[i], &ign, &libOld[i]);
    }

    impl_->screen = newterm(const_cast<char*>(term), impl_->out, impl_->in);

    if (!opt_.handleSignals)
        for (int i = 0; i < 4; ++i)
            sigaction(libSignals[i], &libOld[i], nullptr);

    if (!impl_->screen) {
        std::fprintf(stderr, "Cannot open the terminal '%s'.\n", term);
        for (int i = 0; i < kOwnCount; ++i)
            if (impl_->installed[i]) {
                sigaction(kOwnSignals[i], &impl_->oldActions[i], nullptr);
                impl_->installed[i] = false;
            }
        impl_->signalsOwned = false;
        return false;
    }
    set_term(impl_->screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(kEscDelayMs);
    // Mouse reporting stays off: mousemask is never called.
    if (isatty(outFd)) {
        // Flow control off, so that Ctrl-S and Ctrl-Q reach the program, and
        // no literal-next or discard character either.
        struct termios t;
        if (tcgetattr(outFd, &t) == 0) {
            t.c_iflag &= ~(IXON | IXOFF | IXANY);
            t.c_lflag &= ~IEXTEN;
            tcsetattr(outFd, TCSANOW, &t);
        }
        def_prog_mode();
    }
    if (has_colors())
        start_color();

    buildGlyphs();
    buildColors();
    defineKeys();

    cols_ = COLS;
    rows_ = LINES;
    cells_.assign(static_cast<size_t>(cols_) * rows_, kBlank);
    shown_.assign(cells_.size(), kUnknown);
    shownCurX_ = shownCurY_ = -1;
    shownCurVisible_ = -1;
    curX_ = curY_ = 0;
    curVisible_ = false;

    // What a fatal signal writes to leave the screen: the usual end of a
    // full-screen program.
    std::string seq;
    char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup && cup != reinterpret_cast<char*>(-1)) {
        const char* at = tiparm(cup, rows_ - 1, 0);
        if (at)
            seq += at;
    }
    appendCap(seq, "sgr0");
    appendCap(seq, "cnorm");
    appendCap(seq, "rmkx");
    appendCap(seq, "rmcup");
    seq += "\r\n";
    gRestoreLen = 0;
    if (seq.size() < sizeof gRestoreSeq) {
        std::memcpy(gRestoreSeq, seq.data(), seq.size());
        gRestoreLen = seq.size();
    }
    gTtyFd = isatty(outFd) ? outFd : -1;

    gWinch = gTstp = gCont = gQuit = 0;
    gActive = this;
    static bool atExitSet = false;
    if (!atExitSet) {
        std::atexit(closeAtExit);
        atExitSet = true;
    }
    open_ = true;
    suspended_ = false;
    if (impl_->signalsOwned)
        startTimer(true);
    lastTick_ = 0;
    return true;
}

void TNcursesTerminal::close() {
    if (!open_)
        return;
    if (impl_->signalsOwned)
        startTimer(false);
    set_term(impl_->screen);
    if (!suspended_) {
        curs_set(1);
        endwin();
    }
    delscreen(impl_->screen);
    impl_->screen = nullptr;
    // The library may have left the terminal in program mode when it was not
    // ours to end; put back what we found.
    if (gTtyFd >= 0 && gHaveShellModes)
        tcsetattr(gTtyFd, TCSADRAIN, &gShellModes);
    for (int i = 0; i < kOwnCount; ++i)
        if (impl_->installed[i]) {
            sigaction(kOwnSignals[i], &impl_->oldActions[i], nullptr);
            impl_->installed[i] = false;
        }
    impl_->signalsOwned = false;
    gTtyFd = -1;
    gRestoreLen = 0;
    if (gActive == this)
        gActive = nullptr;
    open_ = false;
    suspended_ = false;
}

// ---------------------------------------------------------------------------
// Characters and colours

void TNcursesTerminal::buildGlyphs() {
    // Can the character set of the environment show the line characters?
    auto encodable = [](unsigned u) {
        char buf[MB_LEN_MAX];
        std::mbstate_t st;
        std::memset(&st, 0, sizeof st);
        size_t n = std::wcrtomb(buf, static_cast<wchar_t>(u), &st);
        return n != static_cast<size_t>(-1) && wcwidth(static_cast<wchar_t>(u)) == 1;
    };
    charMode_ = encodable(0x2500) ? charsLocale : charsAcs;
    for (int c = 0; c < 256; ++c) {
        Glyph& g = impl_->glyphs[c];
        unsigned u = koi8ToUnicode(static_cast<uchar>(c));
        g.extra = A_NORMAL;
        if (c >= 0x20 && c < 0x7F) {
            g.ch = static_cast<wchar_t>(c);
        } else if (u && encodable(u)) {
            g.ch = static_cast<wchar_t>(u);
        } else if (chtype acs = (c >= 0x80 ? acsFor(static_cast<uchar>(c)) : 0)) {
            g.ch = static_cast<wchar_t>(acs & A_CHARTEXT);
            g.extra = acs & A_ALTCHARSET;
        } else if (c < 0x20) {
            g.ch = static_cast<wchar_t>(kLowAscii[c]);
        } else if (c >= 0x80 && c < 0xC0) {
            g.ch = static_cast<wchar_t>(kHighAscii[c - 0x80]);
        } else {
            g.ch = L'?';
        }
    }
}

void TNcursesTerminal::buildColors() {
    bool color = has_colors();
    if (color && COLORS >= 16 && COLOR_PAIRS >= 256)
        colorMode_ = colors16;
    else if (color && COLORS >= 8 && COLOR_PAIRS >= 64)
        colorMode_ = colors8;
    else
        colorMode_ = colorsMono;

    if (colorMode_ == colorsMono) {
        for (int a = 0; a < 256; ++a) {
            int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
            attr_t m = A_NORMAL;
            bool lightBg = bg == 7 || bg >= 8;
            if (lightBg && kLum[bg] > kLum[fg])
                m |= A_REVERSE;
            else if ((fg & 8) && fg != 8)
                m |= A_BOLD;
            if (fg == 4 || fg == 6 || fg == 12 || fg == 14)  // hot-key colours
                m |= A_UNDERLINE;
            if (fg == 8)
                m |= A_DIM;
            impl_->colorAttr[a] = m;
            impl_->colorPair[a] = 0;
        }
        return;
    }
    int ncol = colorMode_ == colors16 ? 16 : 8;
    int combos = ncol * ncol;
    // Pair 0 is fixed by the library (light grey on black); when there are
    // not enough pairs for every combination, that one uses it.
    bool usePairZero = COLOR_PAIRS <= combos;
    // Otherwise pair 0 stays the terminal's own colours, which is what the
    // library goes back to after each update: the shortest way back.
    if (!usePairZero)
        use_default_colors();
    for (int a = 0; a < 256; ++a) {
        int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
        attr_t m = A_NORMAL;
        short cfg, cbg;
        if (colorMode_ == colors16) {
            cfg = static_cast<short>(kPcToCurses[fg & 7] + (fg & 8));
            cbg = static_cast<short>(kPcToCurses[bg & 7] + (bg & 8));
        } else {
            cfg = kPcToCurses[fg & 7];
            cbg = kPcToCurses[bg & 7];
            if (fg & 8)
                m |= A_BOLD;
        }
        int key = cbg * ncol + cfg;
        short pair;
        if (usePairZero) {
            int zeroKey = COLOR_BLACK * ncol + COLOR_WHITE;
            pair = static_cast<short>(key == zeroKey ? 0 : (key < zeroKey ? key + 1 : key));
        } else {
            pair = static_cast<short>(key + 1);
        }
        if (pair > 0)
            init_pair(pair, cfg, cbg);
        impl_->colorAttr[a] = m;
        impl_->colorPair[a] = pair;
    }
}

void TNcursesTerminal::drawCell(int x, int y, TScreenCell cell) {
    const Glyph& g = impl_->glyphs[cell & 0xFF];
    int a = cell >> 8;
    wchar_t wc[2] = {g.ch, 0};
    cchar_t cc;
    setcchar(&cc, wc, g.extra | impl_->colorAttr[a], impl_->colorPair[a], nullptr);
    mvwadd_wch(stdscr, y, x, &cc);
}

// ---------------------------------------------------------------------------
// Output

void TNcursesTerminal::putCells(int x, int y, const TScreenCell* cells, int count) {
    if (!open_ || !cells || y < 0 || y >= rows_ || count <= 0)
        return;
    if (x < 0) {
        cells -= x;
        count += x;
        x = 0;
    }
    if (x + count > cols_)
        count = cols_ - x;
    if (count <= 0)
        return;
    std::memcpy(&cells_[static_cast<size_t>(y) * cols_ + x], cells, sizeof(TScreenCell) * count);
}

void TNcursesTerminal::setCursor(int x, int y, bool visible) {
    curX_ = x;
    curY_ = y;
    curVisible_ = visible && x >= 0 && y >= 0 && x < cols_ && y < rows_;
}

void TNcursesTerminal::flush() {
    lastFlushCells_ = 0;
    if (!open_ || suspended_)
        return;
    set_term(impl_->screen);
    long changed = 0;
    for (int y = 0; y < rows_; ++y) {
        size_t row = static_cast<size_t>(y) * cols_;
        for (int x = 0; x < cols_; ++x) {
            TScreenCell c = cells_[row + x];
            if (c != shown_[row + x]) {
                drawCell(x, y, c);
                shown_[row + x] = c;
                ++changed;
            }
        }
    }
    bool cursorChanged = shownCurVisible_ != (curVisible_ ? 1 : 0) ||
                         (curVisible_ && (curX_ != shownCurX_ || curY_ != shownCurY_));
    if (changed == 0 && !cursorChanged)
        return;
    if (curVisible_) {
        leaveok(stdscr, FALSE);
        wmove(stdscr, curY_, curX_);
    } else {
        leaveok(stdscr, TRUE);
    }
    if (shownCurVisible_ != (curVisible_ ? 1 : 0))
        curs_set(curVisible_ ? 1 : 0);
    shownCurVisible_ = curVisible_ ? 1 : 0;
    shownCurX_ = curX_;
    shownCurY_ = curY_;
    wnoutrefresh(stdscr);
    doupdate();
    lastFlushCells_ = changed;
}

void TNcursesTerminal::redrawAll() {
    // Everything again, from a cleared screen.
    std::fill(shown_.begin(), shown_.end(), kUnknown);
    shownCurVisible_ = -1;
    clearok(curscr, TRUE);
    flush();
}

// ---------------------------------------------------------------------------
// Suspend, resume, resize

void TNcursesTerminal::suspend() {
    if (!open_ || suspended_)
        return;
    set_term(impl_->screen);
    if (impl_->signalsOwned)
        startTimer(false);
    curs_set(1);
    endwin();
    suspended_ = true;
}

void TNcursesTerminal::resume() {
    if (!open_ || !suspended_)
        return;
    set_term(impl_->screen);
    suspended_ = false;
    if (impl_->signalsOwned)
        startTimer(true);
    // The size may have changed while we were away.
    gWinch = 1;
    redrawAll();
}

void TNcursesTerminal::stopProcess() {
    suspend();
    if (!impl_->tstpIgnored) {
        // Stop for real with the default action. Where nobody could continue
        // us (an orphaned process group) the system discards the signal and
        // we simply go on.
        struct sigaction dfl, old;
        std::memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGTSTP, &dfl, &old);
        sigset_t set, oldSet;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &set, &oldSet);
        raise(SIGTSTP);
        sigprocmask(SIG_SETMASK, &oldSet, nullptr);
        sigaction(SIGTSTP, &old, nullptr);
    }
    gTstp = 0;
    gCont = 0;
    resume();
}

void TNcursesTerminal::doResize() {
    set_term(impl_->screen);
    struct winsize ws;
    int fd = fileno(impl_->out);
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS))
        resizeterm(ws.ws_row, ws.ws_col);
    if (LINES == rows_ && COLS == cols_)
        return;
    cols_ = COLS;
    rows_ = LINES;
    cells_.assign(static_cast<size_t>(cols_) * rows_, kBlank);
    shown_.assign(cells_.size(), kUnknown);
    shownCurVisible_ = -1;
    curVisible_ = false;
    werase(stdscr);
    clearok(curscr, TRUE);
}

// ---------------------------------------------------------------------------
// The quit question

void TNcursesTerminal::askQuit() {
    if (!open_ || suspended_)
        return;
    set_term(impl_->screen);
    int len = static_cast<int>(sizeof kQuitQuestion - 1);
    for (int x = 0; x < cols_; ++x) {
        uchar ch = x < len ? static_cast<uchar>(kQuitQuestion[x]) : ' ';
        drawCell(x, 0, static_cast<TScreenCell>(0x4F00 | ch));
    }
    leaveok(stdscr, FALSE);
    wmove(stdscr, 0, len + 1 < cols_ ? len + 1 : cols_ - 1);
    curs_set(1);
    wnoutrefresh(stdscr);
    doupdate();
    TEvent answer;
    for (;;) {
        gQuit = 0;
        if (readKey(answer, 100))
            break;
    }
    gQuit = 0;
    uchar ch = answer.keyDown.charScan.charCode;
    if (answer.keyDown.charScan.scanCode == 0 && (ch == 'Y' || ch == 'y')) {
        close();
        std::exit(1);
    }
    // Anything else: the top line comes back and the program goes on.
    for (int x = 0; x < cols_; ++x)
        drawCell(x, 0, shown_[x]);
    shownCurVisible_ = -1;
    flush();
    if (lastFlushCells_ == 0) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

// ---------------------------------------------------------------------------
// Input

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
    int rc = wget_wch(stdscr, &wch);
    if (rc == ERR)
        return false;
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
        case kbShiftTab: case kbShiftIns: case kbShiftDel:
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

bool TNcursesTerminal::handleSignalFlags(TEvent& event) {
    if (gQuit) {
        gQuit = 0;
        askQuit();
    }
    if (gTstp) {
        gTstp = 0;
        stopProcess();
        event.what = evCommand;
        event.message.command = cmSysRepaint;
        event.message.infoPtr = nullptr;
        return true;
    }
    if (gCont) {
        gCont = 0;
        if (!suspended_)
            redrawAll();
        event.what = evCommand;
        event.message.command = cmSysRepaint;
        event.message.infoPtr = nullptr;
        return true;
    }
    if (gWinch) {
        gWinch = 0;
        int oldCols = cols_, oldRows = rows_;
        doResize();
        if (cols_ != oldCols || rows_ != oldRows) {
            event.what = evCommand;
            event.message.command = cmSysResize;
            event.message.infoPtr = nullptr;
            return true;
        }
    }
    return false;
}

namespace {
unsigned nowTicks(bool timerRunning) {
    if (timerRunning)
        return static_cast<unsigned>(gTicks);
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned>(ts.tv_sec * 10 + ts.tv_nsec / 100000000);
}
}  // namespace

void TNcursesTerminal::getEvent(TEvent& event) {
    event.what = evNothing;
    if (!open_)
        return;
    set_term(impl_->screen);
    bool timer = impl_->signalsOwned;
    if (lastTick_ == 0)
        lastTick_ = nowTicks(timer);
    for (;;) {
        if (handleSignalFlags(event)) {
            lastTick_ = nowTicks(timer);
            return;
        }
        if (readKey(event, 100)) {
            lastTick_ = nowTicks(timer);
            return;
        }
        unsigned now = nowTicks(timer);
        if (now - lastTick_ >= 2) {
            lastTick_ = now;
            event.what = evCommand;
            event.message.command = cmSysWakeup;
            event.message.infoPtr = nullptr;
            return;
        }
    }
}

// The curses library keeps a few of its colour-pair records (a search tree)
// past the end of its screen; they are not ours to free. Leak checks of
// sanitizer builds skip them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:tsearch\nleak:libncursesw.so\n";
}
#endif
