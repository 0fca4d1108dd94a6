// Message boxes: a modal dialog with a text and up to four buttons.
#pragma once

#include "tv/objects.h"

// Box kind (the title): "Warning", "Error", "Information", "Confirm".
constexpr ushort mfWarning = 0x0000, mfError = 0x0001, mfInformation = 0x0002, mfConfirmation = 0x0003;
// Buttons, shown in this order from the left.
constexpr ushort mfYesButton = 0x0100, mfNoButton = 0x0200, mfOKButton = 0x0400, mfCancelButton = 0x0800;
constexpr ushort mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
constexpr ushort mfOKCancel = mfOKButton | mfCancelButton;

// Shows msg in a 40 x 9 box centred on the desktop and runs it modally in
// the application. Returns the command of the button pressed (cmYes, cmNo,
// cmOK, cmCancel); Esc gives cmCancel. The first button starts focused, so
// Enter presses it.
ushort messageBox(const char* msg, ushort aOptions);
// The same in the box r (desktop coordinates).
ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions);
// The same for a text of several lines ("\n" between them): each line on a
// row of its own, in a box fitted to them, centred on the desktop: wide
// enough for the longest line and high enough for all of them (at least
// 40 x 9, at most the desktop). A line the box cannot hold is cut.
ushort messageBoxLines(const char* msg, ushort aOptions);
