// The controls on a real terminal: the demo program runs in a private tmux
// server (UTF-8); the test switches pages, toggles a check box and edits the
// location list with keys, and reads the screen back, polling with a bounded
// wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/screen.h"
#include "tests/support/tmux_session.h"

namespace {

std::string demoPath() { return filetest::builtProgram("controls-demo"); }

TEST(ControlsDemo, PagesCheckBoxesAndLocationsInARealTerminal) {
    TmuxSession t;
    t.start("env LANG=C.UTF-8 TERM=tmux-256color " + demoPath() + "; echo demo-exit=$?; sleep 600", 80, 24);
    ASSERT_TRUE(t.waitForText("page 0 modified 0")) << t.screenText();
    // The frame and the blocks of the front page, in UTF-8.
    std::vector<std::string> r = t.screen();
    ASSERT_GE(r.size(), 22u);
    EXPECT_NE(r[2].find("╔" + repeated("═", 12) + "╗▄  ┌" + repeated("─", 12) + "┐"), std::string::npos) << r[2];
    EXPECT_NE(r[3].find("║ Location   ║█  │ Options    │"), std::string::npos) << r[3];
    EXPECT_NE(r[4].find("╔╝" + repeated(" ", 12) + "╚═"), std::string::npos) << r[4];
    EXPECT_NE(r[6].find("║  + /usr"), std::string::npos) << r[6];
    EXPECT_NE(r[7].find("║  - /tmp"), std::string::npos) << r[7];
    EXPECT_NE(r[20].find(repeated("▀", 72)), std::string::npos) << r[20];

    t.keys({"Right"});
    ASSERT_TRUE(t.waitForText("page 1 modified 0")) << t.screenText();
    EXPECT_TRUE(t.waitForText("║ Options    ║█")) << t.screenText();
    t.keys({"M-r"});
    ASSERT_TRUE(t.waitForText("page 2 modified 0")) << t.screenText();
    t.keys({"Left"});
    ASSERT_TRUE(t.waitForText("page 1 modified 0")) << t.screenText();

    // Into the page: the caption, the radio list, then the check boxes.
    t.keys({"Tab", "Tab", "Tab", "Space"});
    ASSERT_TRUE(t.waitForText("page 1 modified 1 options 0001")) << t.screenText();
    EXPECT_TRUE(t.waitForText("[X] Scan subdirectories")) << t.screenText();

    t.keys({"M-t"});
    ASSERT_TRUE(t.waitForText("page 0 modified 1")) << t.screenText();
    // Into the list (caption, then list); Space cycles the first location
    // from selected to excluded, Del removes it.
    t.keys({"Tab", "Tab", "Space"});
    ASSERT_TRUE(t.waitForText("locations 4 2200")) << t.screenText();
    EXPECT_TRUE(t.waitForText("║  - /usr")) << t.screenText();
    t.keys({"DC"});
    ASSERT_TRUE(t.waitForText("locations 3 200")) << t.screenText();
    EXPECT_EQ(t.screenText().find("/usr"), std::string::npos) << t.screenText();

    t.keys({"q"});
    EXPECT_TRUE(t.waitForText("demo-exit=0")) << t.screenText();
}

}  // namespace
