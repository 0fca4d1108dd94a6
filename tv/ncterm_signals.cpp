// The ncursesw terminal's signals. The handlers raise flags for the event
// loop; a stop request and every signal that ends the process give the
// terminal back at once, with async-signal-safe calls only, so that neither
// a shell that takes the terminal back nor a dying process leaves it in
// program mode.
#include "tv/ncterm_impl.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

#include <vector>

namespace ncterm {

volatile sig_atomic_t gTicks = 0;
volatile sig_atomic_t gWinch = 0;
volatile sig_atomic_t gTstp = 0;
volatile sig_atomic_t gCont = 0;
volatile sig_atomic_t gQuit = 0;

namespace {

// The terminal the handlers give back; changed only with the signals held.
struct Tty {
    int fd = -1;
    bool haveShellModes = false;
    struct termios shellModes;
    bool haveProgModes = false;
    struct termios progModes;
    char modes[256];   // attributes, cursor and keypad as they were
    size_t modesLen = 0;
    char screen[256];  // off our screen, onto a fresh last line
    size_t screenLen = 0;
    char enter[256];
    size_t enterLen = 0;
};
Tty gTty;
volatile sig_atomic_t gGivenBack = 0;
volatile sig_atomic_t gScreenLeft = 0;

// The signals that our handlers take, in the order of the flags they raise.
enum Kind { kTimer, kResize, kStop, kContinue, kQuit, kFatal };

Kind kindOf(int sig) {
    switch (sig) {
    case SIGALRM: return kTimer;
    case SIGWINCH: return kResize;
    case SIGTSTP: return kStop;
    case SIGCONT: return kContinue;
    case SIGINT: case SIGQUIT: return kQuit;
    default: return kFatal;
    }
}

// Every signal whose default action ends the process (besides SIGKILL), and
// those with a meaning of their own here.
const std::vector<int>& ownSignals() {
    static const std::vector<int> list = [] {
        std::vector<int> l = {SIGALRM, SIGWINCH, SIGTSTP, SIGCONT, SIGINT,  SIGQUIT, SIGHUP,
                              SIGTERM, SIGUSR1,  SIGUSR2, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGIO,    SIGSYS,  SIGTRAP, SIGSEGV, SIGBUS,  SIGFPE,
                              SIGILL,  SIGABRT};
#ifdef SIGPWR
        l.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
        l.push_back(SIGSTKFLT);
#endif
        for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
            l.push_back(s);
        return l;
    }();
    return list;
}

// Signals that come from outside, at any moment, and the stop that a
// terminal write from the background brings: held while the terminal is
// written or its record changes. (Faults come from our own code; holding
// them would make them end the process without a word.) Made before the
// first handler is in place.
const sigset_t& heldSet() {
    static const sigset_t set = [] {
        sigset_t s;
        sigemptyset(&s);
        for (int sig : ownSignals())
            if (sig != SIGSEGV && sig != SIGBUS && sig != SIGFPE && sig != SIGILL && sig != SIGTRAP)
                sigaddset(&s, sig);
        sigaddset(&s, SIGTTOU);
        return s;
    }();
    return set;
}

void writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void onAlarm(int) { gTicks = gTicks + 1; }
void onWinch(int) { gWinch = 1; }
void onQuit(int) { gQuit = 1; }

void onTstp(int) {
    int saved = errno;
    requestStop();
    errno = saved;
}

// A continue after a stop request answers it: the job is running again.
void onCont(int) {
    gTstp = 0;
    gCont = 1;
}

void leaveScreen() {
    if (gTty.fd < 0 || gScreenLeft)
        return;
    writeAll(gTty.fd, gTty.screen, gTty.screenLen);
    gScreenLeft = 1;
}

void onFatal(int sig) { endBySignal(sig); }

}  // namespace

void endBySignal(int sig) {
    // A job stopped in the background left its screen to the shell's
    // messages; now it goes too.
    giveBack();
    leaveScreen();
    signal(sig, SIG_DFL);
    raise(sig);
    // In the handler of sig it is held until here.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + sig);
}

HeldSignals::HeldSignals() { sigprocmask(SIG_BLOCK, &heldSet(), &old_); }

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void takeSignals(SavedSignals& saved) {
    saved.tstpIgnored = false;
    saved.old.clear();
    // While one handler runs, the others wait, and so does the stop that a
    // terminal write from the background would bring.
    const sigset_t& mask = heldSet();
    for (int sig : ownSignals()) {
        struct sigaction cur;
        if (sigaction(sig, nullptr, &cur) != 0)
            continue;
        Kind kind = kindOf(sig);
        // A signal the program was told to ignore stays ignored (no job
        // control: SIGTSTP ignored, started in the background: SIGINT).
        if (cur.sa_handler == SIG_IGN && kind != kTimer && kind != kResize && kind != kContinue) {
            if (kind == kStop)
                saved.tstpIgnored = true;
            continue;
        }
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_mask = mask;
        switch (kind) {
        case kTimer: sa.sa_handler = onAlarm; sa.sa_flags = SA_RESTART; break;
        case kResize: sa.sa_handler = onWinch; break;
        case kStop: sa.sa_handler = onTstp; break;
        case kContinue: sa.sa_handler = onCont; sa.sa_flags = SA_RESTART; break;
        case kQuit: sa.sa_handler = onQuit; break;
        case kFatal: sa.sa_handler = onFatal; break;
        }
        SavedSignals::Entry e;
        e.sig = sig;
        if (sigaction(sig, &sa, &e.action) == 0)
            saved.old.push_back(e);
    }
}

void giveBackSignals(SavedSignals& saved) {
    for (const auto& e : saved.old)
        sigaction(e.sig, &e.action, nullptr);
    saved.old.clear();
}

static bool copyInto(char* to, size_t room, size_t& len, const std::string& from) {
    len = 0;
    if (from.size() > room)
        return false;
    std::memcpy(to, from.data(), from.size());
    len = from.size();
    return true;
}

void armTerminal(int fd, const struct termios* shellModes, const struct termios* progModes,
                 const std::string& leaveModes, const std::string& leaveScreen, const std::string& enter) {
    HeldSignals held;
    gTty.fd = -1;
    gTty.haveShellModes = shellModes != nullptr;
    if (shellModes)
        gTty.shellModes = *shellModes;
    gTty.haveProgModes = progModes != nullptr;
    if (progModes)
        gTty.progModes = *progModes;
    copyInto(gTty.modes, sizeof gTty.modes, gTty.modesLen, leaveModes);
    copyInto(gTty.screen, sizeof gTty.screen, gTty.screenLen, leaveScreen);
    copyInto(gTty.enter, sizeof gTty.enter, gTty.enterLen, enter);
    gTty.fd = fd;
}

void disarmTerminal() {
    HeldSignals held;
    gTty.fd = -1;
    gGivenBack = 0;
}

bool inForeground() {
    if (gTty.fd < 0)
        return true;
    pid_t fg = tcgetpgrp(gTty.fd);
    return fg < 0 || fg == getpgrp();
}

bool givenBack() { return gGivenBack != 0; }

void giveBack() {
    // A terminal write from the background would stop us; held, it does
    // not. No handler comes in between either.
    sigset_t old;
    sigprocmask(SIG_BLOCK, &heldSet(), &old);
    if (gTty.fd < 0 || gGivenBack) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        return;
    }
    gGivenBack = 1;
    gScreenLeft = 0;
    writeAll(gTty.fd, gTty.modes, gTty.modesLen);
    // Once a shell has taken the terminal (a wrapper that started us stopped
    // before we did), it has set its own modes and may have written its
    // messages onto our screen: both stay as they are, in sight; the screen
    // changes with the next fg.
    if (inForeground()) {
        leaveScreen();
        if (gTty.haveShellModes)
            tcsetattr(gTty.fd, TCSADRAIN, &gTty.shellModes);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void requestStop() {
    giveBack();
    gCont = 0;
    gTstp = 1;
}

void takeBack() {
    HeldSignals held;
    if (gTty.fd < 0 || !gGivenBack)
        return;
    if (gTty.haveProgModes)
        tcsetattr(gTty.fd, TCSADRAIN, &gTty.progModes);
    writeAll(gTty.fd, gTty.enter, gTty.enterLen);
    gGivenBack = 0;
}

void restoreShellModes() {
    HeldSignals held;
    if (gTty.fd >= 0 && gTty.haveShellModes && inForeground())
        tcsetattr(gTty.fd, TCSADRAIN, &gTty.shellModes);
}

void stopJob(bool tstpIgnored) {
    if (tstpIgnored)
        return;
    // The whole job stops, a wrapper that started us included, so that its
    // shell takes the terminal back. Our own stop stays pending while it is
    // sent; a continue that comes meanwhile (the user's fg) discards it, so
    // that we never stop after the job was continued.
    HeldSignals held;
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    struct sigaction dfl, old;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &old);
    if (!gCont)
        kill(0, SIGTSTP);
    if (gCont) {
        // Continued before we stopped: drop the stop.
        struct sigaction ign = dfl;
        ign.sa_handler = SIG_IGN;
        sigaction(SIGTSTP, &ign, nullptr);
    } else {
        // Here we stop, unless the system discards the stop (an orphaned
        // process group: nobody could continue us) or a continue came first.
        sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
        sigprocmask(SIG_BLOCK, &tstp, nullptr);
    }
    sigaction(SIGTSTP, &old, nullptr);
}

void waitForSignal(int timeoutMs) {
    // Sleeps without the interval timer until one of our signals comes (a
    // continue, a stop, a resize, the end) or the time is up.
    sigset_t old;
    sigprocmask(SIG_BLOCK, &heldSet(), &old);
    if (!gTstp && !gCont) {
        sigset_t wait = old;
        for (int sig : ownSignals())
            sigdelset(&wait, sig);
        struct timespec ts;
        ts.tv_sec = timeoutMs / 1000;
        ts.tv_nsec = (timeoutMs % 1000) * 1000000L;
        ppoll(nullptr, 0, &ts, &wait);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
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

unsigned nowTicks(bool timerRunning) {
    if (timerRunning)
        return static_cast<unsigned>(gTicks);
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned>(ts.tv_sec * 10 + ts.tv_nsec / 100000000);
}

}  // namespace ncterm
