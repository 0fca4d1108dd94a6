/*
 * Asks the start-up yes/no question on the console and reads one answer line. The streams given to
 * setConsoleStreams are looked up on every call through in() and out(), so a null stream falls
 * back to standard input or output. A set autoYes answers yes before anything is printed or read.
 */
#include "store/console.h"

#include "base/hooks.h"
#include "base/i18n.h"

#include <cctype>
#include <cstdarg>
#include <string>

unsigned char autoYes = 0;

namespace {

FILE* consoleIn = nullptr;
FILE* consoleOut = nullptr;

FILE* in() { return consoleIn ? consoleIn : stdin; }
FILE* out() { return consoleOut ? consoleOut : stdout; }

}  // namespace

void setConsoleStreams(FILE* input, FILE* output) {
    consoleIn = input;
    consoleOut = output;
}

FILE* consoleOutput() { return out(); }

// Question and answer ------------------------------------------------------

int firstCapital(const char* text) {
    if (!text) return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (std::toupper(*p) == *p) return *p;
    }
    return 0;
}

int readAnswerChar() {
    FILE* f = in();
    int c = std::getc(f);
    if (c == EOF) return -1;
    // The rest of the line is read and dropped, so the next question reads a fresh line and not
    // the leftovers of this one.
    int rest = c;
    while (rest != '\n' && rest != EOF) rest = std::getc(f);
    return c;
}

int askYesNo(const char* format, ...) {
    if (autoYes) return 1;
    va_list args;
    va_start(args, format);
    std::string text = formatMessage(format, args);
    va_end(args);
    std::fputs(text.c_str(), out());
    std::fflush(out());
    int answer = readAnswerChar();
    std::fputc('\n', out());
    std::fflush(out());
    if (answer < 0) return 0;
    answer = std::toupper(static_cast<unsigned char>(answer));
    if (answer == 'Y') return 1;
    // Besides Y, the first character of the translated "Yes" that toupper leaves unchanged is
    // taken as yes; when that text has no such character, only Y is.
    int own = firstCapital(tr("Yes"));
    return own != 0 && answer == own;
}
