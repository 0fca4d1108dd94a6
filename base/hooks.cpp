/*
 * Keeps the installed error sink and settings hook in function-local statics, so each is built the
 * first time it is used. errorBox formats a message, then either only measures it or hands it to
 * the sink, falling back to standard error. boxText wraps the reason at boxTextWidth and appends
 * each named line shortened in its middle. getSettingsData runs the hook only when one is set.
 */
#include "base/hooks.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {
ErrorBoxSink& errorSink() {
    static ErrorBoxSink sink;
    return sink;
}
std::function<void()>& settingsHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

std::string formatMessage(const char* format, va_list args) {
    char text[512];
    // vsnprintf cuts the text at 511 characters plus its terminator; on an encoding failure the
    // message becomes empty.
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    return text;
}

int errorBox(int flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    // Without bit 0 nothing is shown: "Cannot find log file\n" just gives 21.
    if (!(flags & 1)) return static_cast<int>(message.size());
    if (errorSink()) return errorSink()(message);
    std::fputs(message.c_str(), stderr);
    // The newline is added only when the message lacks one, so each message ends as one line.
    if (message.empty() || message.back() != '\n') std::fputc('\n', stderr);
    return 0;
}

std::string shortenedInMiddle(const std::string& text, size_t width) {
    static const std::string gap = "...";
    if (text.size() <= width) return text;
    if (width <= gap.size()) return text.substr(0, width);
    // For a 10-character text at width 7: kept is 4, head is 2, giving the first 2 characters,
    // "..." and the last 2.
    const size_t kept = width - gap.size(), head = kept / 2;
    return text.substr(0, head) + gap + text.substr(text.size() - (kept - head));
}

std::string boxText(const std::string& why, const std::vector<std::string>& named) {
    std::string text, line;
    size_t at = 0;
    while (at < why.size()) {
        // The next word, after the blanks before it.
        size_t start = why.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        size_t end = why.find(' ', start);
        if (end == std::string::npos) end = why.size();
        std::string word = why.substr(start, end - start);
        // The word moves to a new line when the space and the word would pass 70 columns.
        if (!line.empty() && line.size() + 1 + word.size() > boxTextWidth) {
            text += line + "\n";
            line.clear();
        }
        // A word longer than a line is cut into lines.
        while (word.size() > boxTextWidth) {
            text += word.substr(0, boxTextWidth) + "\n";
            word.erase(0, boxTextWidth);
        }
        line += (line.empty() ? "" : " ") + word;
        at = end;
    }
    text += line;
    // The empty line between the reason and the named lines appears only when something is named.
    if (named.size()) text += "\n";
    for (const std::string& n : named) text += "\n" + shortenedInMiddle(n, boxTextWidth);
    return text;
}

void getSettingsData() {
    if (settingsHook()) settingsHook()();
}

void setErrorBoxSink(ErrorBoxSink sink) { errorSink() = std::move(sink); }

void setGetSettingsDataHook(std::function<void()> hook) { settingsHook() = std::move(hook); }
