// The ncursesw terminal's signals: the handlers only raise flags, except the
// fatal ones, which leave a sane terminal behind before the process dies.
#include "tv/ncterm_impl.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

namespace ncterm {

volatile sig_atomic_t gTicks = 0;
volatile sig_atomic_t gWinch = 0;
volatile sig_atomic_t gTstp = 0;
volatile sig_atomic_t gCont = 0;
volatile sig_atomic_t gQuit = 0;

namespace {

int gTtyFd = -1;
bool gHaveShellModes = false;
struct termios gShellModes;
char gRestoreSeq[512];
size_t gRestoreLen = 0;

const int kOwnSignals[] = {SIGALRM, SIGWINCH, SIGTSTP, SIGCONT, SIGINT, SIGQUIT,
                           SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP};
static_assert(sizeof(kOwnSignals) / sizeof(kOwnSignals[0]) == kOwnSignalCount, "one slot per signal");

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

}  // namespace

void takeSignals(SavedSignals& saved) {
    saved.tstpIgnored = false;
    for (int i = 0; i < kOwnSignalCount; ++i) {
        int sig = kOwnSignals[i];
        struct sigaction cur;
        sigaction(sig, nullptr, &cur);
        // A signal the program was told to ignore stays ignored (no job
        // control: SIGTSTP ignored, started in the background: SIGINT).
        if (cur.sa_handler == SIG_IGN && sig != SIGALRM && sig != SIGWINCH && sig != SIGCONT) {
            if (sig == SIGTSTP)
                saved.tstpIgnored = true;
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
        sigaction(sig, &sa, &saved.oldActions[i]);
        saved.installed[i] = true;
    }
}

void giveBackSignals(SavedSignals& saved) {
    for (int i = 0; i < kOwnSignalCount; ++i)
        if (saved.installed[i]) {
            sigaction(kOwnSignals[i], &saved.oldActions[i], nullptr);
            saved.installed[i] = false;
        }
}

void armRestore(int fd, const struct termios* shellModes, const std::string& seq) {
    gTtyFd = -1;
    gHaveShellModes = shellModes != nullptr;
    if (shellModes)
        gShellModes = *shellModes;
    gRestoreLen = 0;
    if (seq.size() < sizeof gRestoreSeq) {
        std::memcpy(gRestoreSeq, seq.data(), seq.size());
        gRestoreLen = seq.size();
    }
    gTtyFd = fd;
}

void disarmRestore() {
    gTtyFd = -1;
    gRestoreLen = 0;
}

void restoreShellModes() {
    if (gTtyFd >= 0 && gHaveShellModes)
        tcsetattr(gTtyFd, TCSADRAIN, &gShellModes);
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
