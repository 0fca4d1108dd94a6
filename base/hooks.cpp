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
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    return text;
}

int errorBox(int flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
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
