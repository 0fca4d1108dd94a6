// The ncursesw terminal. See tv/ncterm.h; its characters, screen updates,
// keys and signals are in ncterm_chars.cpp, ncterm_write.cpp, ncterm_keys.cpp
// and ncterm_signals.cpp.
#include "tv/ncterm_impl.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace ncterm;

namespace {

TNcursesTerminal* gActive = nullptr;

void closeAtExit() {
    if (gActive)
        gActive->close();
}

void appendCap(std::string& s, const char* name) {
    char* v = tigetstr(const_cast<char*>(name));
    if (v && v != reinterpret_cast<char*>(-1))
        s += v;
}

constexpr TScreenCell kBlank = 0x0720;    // space, light grey on black
constexpr TScreenCell kUnknown = 0xFFFF;  // "the terminal shows something else"
constexpr int kBackgroundLookMs = 200;
const char kQuitQuestion[] = "Warning: are you sure you want to quit ?";

}  // namespace

TNcursesTerminal::TNcursesTerminal() : TNcursesTerminal(Options()) {}

TNcursesTerminal::TNcursesTerminal(const Options& options) : opt_(options), impl_(new Impl) {}

TNcursesTerminal::~TNcursesTerminal() {
    close();
    delete impl_;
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

    struct termios shellModes;
    bool haveShellModes = isatty(outFd) && tcgetattr(outFd, &shellModes) == 0;

    // Our handlers go in before the screen starts, so that the library keeps
    // its own hands off these signals. Without our handlers the library is
    // kept off them too (ignored for the moment it starts).
    struct sigaction libOld[4];
    const int libSignals[4] = {SIGINT, SIGTERM, SIGTSTP, SIGWINCH};
    if (opt_.handleSignals) {
        takeSignals(impl_->signals);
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
        giveBackSignals(impl_->signals);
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
    impl_->haveProgModes = false;
    impl_->suspendChar = _POSIX_VDISABLE;
    if (isatty(outFd)) {
        // Flow control off, so that Ctrl-S and Ctrl-Q reach the program, and
        // no literal-next or discard character either.
        struct termios t;
        if (tcgetattr(outFd, &t) == 0) {
            t.c_iflag &= ~(IXON | IXOFF | IXANY);
            t.c_lflag &= ~IEXTEN;
            // The suspend character (Ctrl-Z) comes as a key, not as a stop
            // signal to the whole job at once: the program gives the
            // terminal back first and only then stops the job. Else a
            // wrapper stops at once, its shell takes the terminal and reports
            // the stop on our screen, and our leaving that screen can come
            // just after and wipe the report and the prompt away.
            if (impl_->signalsOwned && !impl_->signals.tstpIgnored && t.c_cc[VSUSP] != _POSIX_VDISABLE) {
                impl_->suspendChar = t.c_cc[VSUSP];
                t.c_cc[VSUSP] = _POSIX_VDISABLE;
            }
            tcsetattr(outFd, TCSANOW, &t);
        }
        def_prog_mode();
        impl_->haveProgModes = tcgetattr(outFd, &impl_->progModes) == 0;
    }
    if (has_colors())
        start_color();

    buildGlyphs();
    buildColors();
    buildWriter();
    defineKeys();

    cols_ = COLS;
    rows_ = LINES;
    cells_.assign(static_cast<size_t>(cols_) * rows_, kBlank);
    shown_.assign(cells_.size(), kUnknown);
    shownCurX_ = shownCurY_ = -1;
    shownCurVisible_ = -1;
    curX_ = curY_ = 0;
    curVisible_ = false;

    impl_->haveShellModes = haveShellModes;
    if (haveShellModes)
        impl_->shellModes = shellModes;
    tty_ = isatty(outFd) != 0;
    armRestore();
    // The library's first update (the cleared screen) before ours, so that
    // it has nothing left to do when keys are read.
    syncLibraryScreen();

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
    if (!givenBack() && !(suspended_ && !tty_)) {
        // Also from the background the ending must not stop us.
        HeldSignals held;
        Writer& w = impl_->writer;
        emit(w.sgr0);
        emit(w.cnorm);
        emit(tiparm(w.cup, rows_ - 1, 0));
        sendWritten();
        curs_set(1);
        endwin();
    }
    delscreen(impl_->screen);
    impl_->screen = nullptr;
    // The library may have left the terminal in program mode when it was not
    // ours to end; put back what we found.
    restoreShellModes();
    giveBackSignals(impl_->signals);
    impl_->signalsOwned = false;
    disarmTerminal();
    if (gActive == this)
        gActive = nullptr;
    open_ = false;
    suspended_ = false;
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
    if (!open_ || suspended_ || givenBack())
        return;
    set_term(impl_->screen);
    HeldSignals held;
    long changed = 0;
    for (int y = 0; y < rows_; ++y) {
        size_t row = static_cast<size_t>(y) * cols_;
        long before = changed;
        for (int x = 0; x < cols_; ++x)
            if (cells_[row + x] != shown_[row + x])
                ++changed;
        if (changed != before)
            writeRow(y, &cells_[row], &shown_[row]);
    }
    bool cursorChanged = shownCurVisible_ != (curVisible_ ? 1 : 0) ||
                         (curVisible_ && (curX_ != shownCurX_ || curY_ != shownCurY_));
    if (changed == 0 && !cursorChanged)
        return;
    placeCursor(curX_, curY_, curVisible_);
    shownCurVisible_ = curVisible_ ? 1 : 0;
    shownCurX_ = curX_;
    shownCurY_ = curY_;
    sendWritten();
    lastFlushCells_ = changed;
}

void TNcursesTerminal::redrawAll() {
    // Everything again, from a cleared screen.
    std::fill(shown_.begin(), shown_.end(), kUnknown);
    shownCurVisible_ = -1;
    if (!open_ || suspended_ || givenBack())
        return;
    {
        HeldSignals held;
        syncLibraryScreen();
    }
    flush();
}

// ---------------------------------------------------------------------------
// Suspend, resume, resize

void TNcursesTerminal::armRestore() {
    // Leaving: the usual end of a full-screen program, on the last line.
    // Entering again: the program's screen and keypad, plain attributes.
    std::string modes, screen, enter;
    appendCap(modes, "sgr0");
    appendCap(modes, "cnorm");
    appendCap(modes, "rmkx");
    char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup && cup != reinterpret_cast<char*>(-1)) {
        const char* at = tiparm(cup, rows_ - 1, 0);
        if (at)
            screen += at;
    }
    appendCap(screen, "rmcup");
    screen += "\r\n";
    appendCap(enter, "smcup");
    appendCap(enter, "sgr0");
    appendCap(enter, "smkx");
    if (!tty_) {
        armTerminal(-1, nullptr, nullptr, modes, screen, enter);
        return;
    }
    armTerminal(fileno(impl_->out), impl_->haveShellModes ? &impl_->shellModes : nullptr,
                impl_->haveProgModes ? &impl_->progModes : nullptr, modes, screen, enter);
}

void TNcursesTerminal::suspend() {
    if (!open_ || suspended_)
        return;
    set_term(impl_->screen);
    if (impl_->signalsOwned)
        startTimer(false);
    if (tty_) {
        giveBack();
    } else {
        curs_set(1);
        endwin();
    }
    suspended_ = true;
}

void TNcursesTerminal::resume() {
    if (!open_ || !suspended_)
        return;
    suspended_ = false;
    takeScreenBack();
}

void TNcursesTerminal::takeScreenBack() {
    set_term(impl_->screen);
    if (givenBack()) {
        takeBack();
        // The library still takes the screen for its own: only its idea of
        // the cursor and the keypad has to follow what we sent.
        HeldSignals held;
        curs_set(1);
        keypad(stdscr, TRUE);
    }
    if (impl_->signalsOwned)
        startTimer(true);
    // The size may have changed while we were away.
    gWinch = 1;
    redrawAll();
}

void TNcursesTerminal::stopProcess() {
    // The stop request (its signal or the suspend key) has given the
    // terminal back already.
    if (impl_->signalsOwned)
        startTimer(false);
    giveBack();
    stopJob(impl_->signals.tstpIgnored);
    comeBack();
}

void TNcursesTerminal::comeBack() {
    // Continued in the background (bg, or a continue while the shell holds
    // the terminal): wait quietly for the foreground, which a shell's fg of
    // a running job gives without a signal, so it is looked at now and
    // then; stop again when asked.
    for (;;) {
        if (gTstp) {
            gTstp = 0;
            stopJob(impl_->signals.tstpIgnored);
            continue;
        }
        if (inForeground())
            break;
        waitForSignal(kBackgroundLookMs);
        gCont = 0;
    }
    gCont = 0;
    if (!suspended_)
        takeScreenBack();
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
    {
        HeldSignals held;
        syncLibraryScreen();
    }
    armRestore();
}

// ---------------------------------------------------------------------------
// The quit question

void TNcursesTerminal::askQuit() {
    if (!open_ || suspended_)
        return;
    set_term(impl_->screen);
    int len = static_cast<int>(sizeof kQuitQuestion - 1);
    std::vector<TScreenCell> question(static_cast<size_t>(cols_));
    for (int x = 0; x < cols_; ++x) {
        uchar ch = x < len ? static_cast<uchar>(kQuitQuestion[x]) : ' ';
        question[x] = static_cast<TScreenCell>(0x4F00 | ch);
    }
    {
        HeldSignals held;
        std::vector<TScreenCell> unknown(question.size(), kUnknown);
        writeRow(0, question.data(), unknown.data());
        placeCursor(len + 1 < cols_ ? len + 1 : cols_ - 1, 0, true);
        sendWritten();
    }
    TEvent answer;
    answer.what = evNothing;
    // A stop while the question is up takes it away: the screen comes back
    // whole after the continue.
    while (!gTstp && !givenBack()) {
        gQuit = 0;
        if (readKey(answer, 100))
            break;
    }
    gQuit = 0;
    uchar ch = answer.keyDown.charScan.charCode;
    if (answer.what == evKeyDown && answer.keyDown.charScan.scanCode == 0 && (ch == 'Y' || ch == 'y')) {
        close();
        std::exit(1);
    }
    // Anything else: the top line comes back and the program goes on.
    std::fill(shown_.begin(), shown_.begin() + cols_, kUnknown);
    shownCurVisible_ = -1;
    flush();
}

bool TNcursesTerminal::handleSignalFlags(TEvent& event) {
    if (gQuit && !givenBack()) {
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
        // Continued before the stop was carried out (the user's fg came
        // first): the screen comes back; else it is only drawn again.
        if (givenBack() && !suspended_)
            comeBack();
        else if (!suspended_)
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

void TNcursesTerminal::pollEvent(TEvent& event) {
    event.what = evNothing;
    if (!open_)
        return;
    set_term(impl_->screen);
    const bool timer = impl_->signalsOwned;
    if (handleSignalFlags(event) || readKey(event, 0))
        lastTick_ = nowTicks(timer);
    else
        event.what = evNothing;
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
