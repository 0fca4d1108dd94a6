// The controls on a real terminal: the demo program runs in a private tmux
// server (UTF-8); the test switches pages, toggles a check box and edits the
// location list with keys, and reads the screen back, polling with a bounded
// wait.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace {

using namespace tmuxtest;

std::string demoPath() {
    const char* env = std::getenv("VOREL_BIN_DIR");
    return std::string(env && *env ? env : VOREL_BIN_DIR) + "/controls-demo";
}

std::vector<std::string> rows(Tmux& t) {
    std::vector<std::string> out;
    std::istringstream s(t.screen());
    for (std::string l; std::getline(s, l);) out.push_back(l);
    return out;
}

TEST(ControlsDemo, PagesCheckBoxesAndLocationsInARealTerminal) {
    Tmux t;
    t.start("env LANG=C.UTF-8 TERM=tmux-256color " + demoPath() + "; echo demo-exit=$?; sleep 600", 80, 24);
    ASSERT_TRUE(t.waitScreen("page 0 modified 0")) << t.screen();
    // The frame and the blocks of the front page, in UTF-8.
    std::vector<std::string> r = rows(t);
    ASSERT_GE(r.size(), 22u);
    EXPECT_NE(r[2].find("╔" + repeat("═", 12) + "╗▄  ┌" + repeat("─", 12) + "┐"), std::string::npos) << r[2];
    EXPECT_NE(r[3].find("║ Location   ║█  │ Options    │"), std::string::npos) << r[3];
    EXPECT_NE(r[4].find("╔╝" + repeat(" ", 12) + "╚═"), std::string::npos) << r[4];
    EXPECT_NE(r[6].find("║  + /usr"), std::string::npos) << r[6];
    EXPECT_NE(r[7].find("║  - /tmp"), std::string::npos) << r[7];
    EXPECT_NE(r[20].find(repeat("▀", 72)), std::string::npos) << r[20];

    t.keys("Right");
    ASSERT_TRUE(t.waitScreen("page 1 modified 0")) << t.screen();
    EXPECT_TRUE(t.waitScreen("║ Options    ║█")) << t.screen();
    t.keys("M-r");
    ASSERT_TRUE(t.waitScreen("page 2 modified 0")) << t.screen();
    t.keys("Left");
    ASSERT_TRUE(t.waitScreen("page 1 modified 0")) << t.screen();

    // Into the page: the caption, the radio list, then the check boxes.
    t.keys("Tab Tab Tab Space");
    ASSERT_TRUE(t.waitScreen("page 1 modified 1 options 0001")) << t.screen();
    EXPECT_TRUE(t.waitScreen("[X] Scan subdirectories")) << t.screen();

    t.keys("M-t");
    ASSERT_TRUE(t.waitScreen("page 0 modified 1")) << t.screen();
    // Into the list (caption, then list); Space cycles the first location
    // from selected to excluded, Del removes it.
    t.keys("Tab Tab Space");
    ASSERT_TRUE(t.waitScreen("locations 4 2200")) << t.screen();
    EXPECT_TRUE(t.waitScreen("║  - /usr")) << t.screen();
    t.keys("DC");
    ASSERT_TRUE(t.waitScreen("locations 3 200")) << t.screen();
    EXPECT_EQ(t.screen().find("/usr"), std::string::npos) << t.screen();

    t.keys("q");
    EXPECT_TRUE(t.waitScreen("demo-exit=0")) << t.screen();
}

}  // namespace
