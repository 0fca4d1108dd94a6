/*
 * Formats messages for an error sink that can be replaced, falling back to stderr when none is
 * set, and forwards settings requests to a hook that can be replaced. Both are kept in
 * function-local statics.
 */
#include "store/frontend.h"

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

int errorBox(int flags, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Text past 511 characters is cut off, and a formatting failure gives an empty message.
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) text[0] = '\0';
    std::string message(text);
    // Without bit 0 of flags nothing is shown, and only the length is returned.
    if (!(flags & 1)) return static_cast<int>(message.size());
    if (errorSink()) return errorSink()(message);
    std::fputs(message.c_str(), stderr);
    if (message.empty() || message.back() != '\n') std::fputc('\n', stderr);
    return 0;
}

void getSettingsData() {
    if (settingsHook()) settingsHook()();
}

void setErrorBoxSink(ErrorBoxSink sink) { errorSink() = std::move(sink); }

void setGetSettingsDataHook(std::function<void()> hook) { settingsHook() = std::move(hook); }
