// The program comes up on the headless screen, draws its desktop and ends on cmQuit.
#include <gtest/gtest.h>

#include "tv/headless.h"
#include "tv/program.h"
#include "tv/screen.h"

TEST(ProgramSmoke, DrawsDesktopAndQuits) {
    THeadlessTerminal* term = openHeadless(40, 10);
    TApplication app;
    term->pushCommand(cmQuit);
    app.run();
    TScreen::flush();
    // Desktop from row 1 to row 8 in the background colour (entry 1: 0x71).
    EXPECT_EQ(term->attr(0, 1), 0x71);
    EXPECT_EQ(term->charAt(5, 5), 0x90);
    EXPECT_EQ(app.endState, cmQuit);
}
