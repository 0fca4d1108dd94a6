// The settings editor's application: menu bar with the clock, desktop, no
// status line; its own event source and the commands that need nothing
// but the application itself.
#pragma once

#include <string>

#include "tv/program.h"

class TClockView;
class TDialog;
class TMenuBar;

// The About dialog, made on first use and kept.
extern TDialog* aboutDialog;

// What errorBox shows while the application runs: the message in the
// framework's error box; a message of several lines (a line break before
// its end, as boxText lays it out) in an error box fitted to its lines. The
// box's answer.
ushort showErrorBox(const std::string& message);

// The application colour palette (63 entries).
extern const char cpApplication[];
constexpr ushort cpApplicationSize = 63;

class TRUX32TVPrg : public TApplication {
public:
    // Builds the screen with the menu bar (the Scan menu when scanRequested
    // is 1), installs the palette and the clock. switchString and
    // objectString are the scanner switches and places of the command line.
    TRUX32TVPrg(const char* switchString, const char* objectString);
    ~TRUX32TVPrg() override;

    // The pending event, else the terminal's (its system commands handled);
    // then F10 also posts cmMenu, F6 and Shift-F6 become the desktop's
    // cmNext and cmPrev (the log window and the notebook take turns), and a
    // mouse press of any button but the left alone becomes nothing.
    void getEvent(TEvent& event) override;
    // The quit question while settings are unsaved, the framework's
    // handling, then the application's commands.
    void handleEvent(TEvent& event) override;
    // The framework's idle step, then the clock.
    void idle() override;

    static TStatusLine* initStatusLine(TRect r);
    static TMenuBar* initMenuBar(TRect r);
    static TDeskTop* initDeskTop(TRect r);

    // Stops the program under job control; the terminal layer gives the
    // screen back and takes it again when the shell continues the program.
    void unixShell();
    // Shows the About dialog.
    void aboutBox();

    TClockView* clock = nullptr;

private:
    // A Settings menu page command brings its page to the front; false for
    // any other command.
    bool showPage(ushort command);
};
