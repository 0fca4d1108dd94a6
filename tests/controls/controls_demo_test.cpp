// The controls on a real terminal: the demo program runs in a private tmux
// server (UTF-8); the test switches pages, toggles a check box and edits the
// location list with keys, and reads the screen back, polling with a bounded
// wait.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string demoPath() {
    const char* env = std::getenv("VOREL_BIN_DIR");
    return std::string(env && *env ? env : VOREL_BIN_DIR) + "/controls-demo";
}

std::string quoted(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// One tmux server of its own with one window running a command.
class Session {
public:
    Session(const std::string& command, int w, int h) {
        static int counter = 0;
        socket_ = "vorel-controls-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        tmux("new-session -d -x " + std::to_string(w) + " -y " + std::to_string(h) + " " +
             quoted(command + "; echo demo-exit=$?; sleep 600"));
    }
    ~Session() { tmux("kill-server"); }

    void keys(const std::string& names) { tmux("send-keys -t 0 " + names); }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        std::istringstream s(tmux("capture-pane -p -t 0"));
        for (std::string l; std::getline(s, l);) out.push_back(l);
        return out;
    }
    std::string text() {
        std::string t;
        for (const std::string& r : rows()) t += r + "\n";
        return t;
    }
    // Polls until the screen holds what; false after a generous bound.
    bool waitFor(const std::string& what) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            if (text().find(what) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

private:
    std::string tmux(const std::string& args) {
        const std::string cmd = "env -u TMUX -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 TERM=xterm tmux -u -L " + socket_ +
                                " -f /dev/null " + args + " 2>&1";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    std::string socket_;
};

std::string rep(const char* s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

TEST(ControlsDemo, PagesCheckBoxesAndLocationsInARealTerminal) {
    Session t("env LANG=C.UTF-8 TERM=tmux-256color " + demoPath(), 80, 24);
    ASSERT_TRUE(t.waitFor("page 0 modified 0")) << t.text();
    // The frame and the blocks of the front page, in UTF-8.
    std::vector<std::string> r = t.rows();
    ASSERT_GE(r.size(), 22u);
    EXPECT_NE(r[2].find("╔" + rep("═", 12) + "╗▄  ┌" + rep("─", 12) + "┐"), std::string::npos) << r[2];
    EXPECT_NE(r[3].find("║ Location   ║█  │ Options    │"), std::string::npos) << r[3];
    EXPECT_NE(r[4].find("╔╝" + rep(" ", 12) + "╚═"), std::string::npos) << r[4];
    EXPECT_NE(r[6].find("║  + /usr"), std::string::npos) << r[6];
    EXPECT_NE(r[7].find("║  - /tmp"), std::string::npos) << r[7];
    EXPECT_NE(r[20].find(rep("▀", 72)), std::string::npos) << r[20];

    t.keys("Right");
    ASSERT_TRUE(t.waitFor("page 1 modified 0")) << t.text();
    EXPECT_TRUE(t.waitFor("║ Options    ║█")) << t.text();
    t.keys("M-r");
    ASSERT_TRUE(t.waitFor("page 2 modified 0")) << t.text();
    t.keys("Left");
    ASSERT_TRUE(t.waitFor("page 1 modified 0")) << t.text();

    // Into the page: the caption, the radio list, then the check boxes.
    t.keys("Tab Tab Tab Space");
    ASSERT_TRUE(t.waitFor("page 1 modified 1 options 0001")) << t.text();
    EXPECT_TRUE(t.waitFor("[X] Scan subdirectories")) << t.text();

    t.keys("M-t");
    ASSERT_TRUE(t.waitFor("page 0 modified 1")) << t.text();
    // Into the list (caption, then list); Space cycles the first location
    // from selected to excluded, Del removes it.
    t.keys("Tab Tab Space");
    ASSERT_TRUE(t.waitFor("locations 4 2200")) << t.text();
    EXPECT_TRUE(t.waitFor("║  - /usr")) << t.text();
    t.keys("DC");
    ASSERT_TRUE(t.waitFor("locations 3 200")) << t.text();
    EXPECT_EQ(t.text().find("/usr"), std::string::npos) << t.text();

    t.keys("q");
    EXPECT_TRUE(t.waitFor("demo-exit=0")) << t.text();
}

}  // namespace
