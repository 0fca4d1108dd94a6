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
#include <vector>

// Formats the message printf-style, cut at 511 characters. When bit 0 of
// flags is set the message is shown through the installed sink and the
// sink's answer is returned; otherwise nothing is shown and the result is
// the length of the formatted text. The format must be a program constant.
int errorBox(int flags, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The text of a program-constant format and its arguments, cut at 511
// characters as every message of the store is; empty when it cannot be formed.
std::string formatMessage(const char* format, va_list args);

// The boxes of the program's own that refuse something say first what was
// not done and why, then the things they concern, one a line ("File:
// defUnix.prf"), so that a long path never hides the reason. boxText lays
// such a message out in lines of at most boxTextWidth columns: why, wrapped
// between words, an empty line, then each named line shortened in its
// middle. The front end shows a message of several lines in a box fitted to
// them, which at 80 x 25 shows all of it.
constexpr size_t boxTextWidth = 70;
std::string boxText(const std::string& why, const std::vector<std::string>& named);
// text when it fits width, else its start and end with "..." between them,
// width characters in all.
std::string shortenedInMiddle(const std::string& text, size_t width);

// Moves the values of the settings pages into ProfileSettings.
void getSettingsData();

// What errorBox does with a message to show: returns the box's answer.
// Without a sink the message goes to standard error as one line.
using ErrorBoxSink = std::function<int(const std::string& message)>;
void setErrorBoxSink(ErrorBoxSink sink);

// What getSettingsData does; without a hook it does nothing.
void setGetSettingsDataHook(std::function<void()> hook);
