// The calls up into the front end that the layers below it make: errorBox,
// which reports a failure to the user (from the store and the controls), and
// getSettingsData, which collects the settings pages' values into
// ProfileSettings before the store saves.
//
// This layer owns the functions; the front end plugs in what they do
// (a message box, the pages' transfer), and tests plug in recording ones.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

// Formats the message printf-style, cut at 511 characters. When bit 0 of
// flags is set the message is shown through the installed sink and the
// sink's answer is returned; otherwise nothing is shown and the result is
// the length of the formatted text. The format must be a program constant.
int errorBox(int flags, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The text of a program-constant format and its arguments, cut at 511
// characters as every message of the store is; empty when it cannot be formed.
std::string formatMessage(const char* format, va_list args);

// Moves the values of the settings pages into ProfileSettings.
void getSettingsData();

// What errorBox does with a message to show: returns the box's answer.
// Without a sink the message goes to standard error as one line.
using ErrorBoxSink = std::function<int(const std::string& message)>;
void setErrorBoxSink(ErrorBoxSink sink);

// What getSettingsData does; without a hook it does nothing.
void setGetSettingsDataHook(std::function<void()> hook);
