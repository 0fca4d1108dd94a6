// The dialogs in a real terminal: the demo program runs each inside a
// private tmux server; the tests type, read the screen back with a bounded
// wait, and read what the program reports when the dialog ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace filetest;

std::string demo() { return builtProgram("dialogs-demo"); }

class DialogsTerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::installed())
            GTEST_SKIP() << "tmux is not installed";
        if (!exists(demo()))
            GTEST_SKIP() << demo() << " is not built";
    }
    // Starts the demo in folder cwd; its result goes to the tmux folder.
    void start(TmuxSession& t, const std::string& cwd, const std::string& args, const std::string& file = "") {
        t.start("cd " + shellQuoted(cwd) + " && env LANG=C.UTF-8 TERM=xterm-256color " + shellQuoted(demo()) + " " +
                args + " " + shellQuoted(t.dir() + "/result") + (file.empty() ? "" : " " + shellQuoted(file)) +
                "; sleep 60");
    }
    std::string result(TmuxSession& t) {
        EXPECT_TRUE(t.waitFile("result")) << t.screenText();
        return readFile(t.dir() + "/result");
    }

    filetest::TempDir tmp;
};

TEST_F(DialogsTerminal, FileDialogPatternFolderAndPick) {
    filetest::writeFile(tmp / "a.prf", "x\n");
    filetest::writeFile(tmp / "notes.txt", "x\n");
    mkdir((tmp / "sub").c_str(), 0755);
    filetest::writeFile(tmp / "sub/inner.prf", "x\n");
    TmuxSession t;
    start(t, tmp.path, "file");
    ASSERT_TRUE(t.waitForText("Load profile...")) << t.screenText();
    ASSERT_TRUE(t.waitForText("a.prf")) << t.screenText();
    // A pattern lists its files and stays open.
    t.text("*.txt");
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitForText("notes.txt")) << t.screenText();
    EXPECT_EQ(t.screenText().find("a.prf"), std::string::npos) << t.screenText();
    // Back in the name input, a folder and a pattern.
    t.keys({"M-p"});
    t.text("sub/*.prf");
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitForText("inner.prf")) << t.screenText();
    // The list has the focus on the file: Enter picks it.
    t.keys({"Enter"});
    EXPECT_EQ(result(t), "1001 " + tmp.path + "/sub/inner.prf\n");
}

TEST_F(DialogsTerminal, FolderDialogBrowseAndRevert) {
    mkdir((tmp / "home").c_str(), 0755);
    mkdir((tmp / "home/alpha").c_str(), 0755);
    mkdir((tmp / "home/alpha/inside").c_str(), 0755);
    TmuxSession t;
    start(t, tmp / "home", "dir");
    ASSERT_TRUE(t.waitForText("Directory tree")) << t.screenText();
    ASSERT_TRUE(t.waitForText("alpha")) << t.screenText();
    // Into the tree, down to "alpha", Enter: the tree is rebuilt there.
    t.keys({"Tab"});
    t.keys({"End"});
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitForText("inside")) << t.screenText();
    ASSERT_TRUE(t.waitForText(tmp.path + "/home/alpha")) << t.screenText();
    // Revert goes back to the working folder.
    t.keys({"M-r"});
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("inside") == std::string::npos; })) << t.screenText();
    // Enter in the name input presses OK. (Alt-N would press Cancel, whose
    // hot key is the input label's too.)
    t.keys({"BTab"});
    t.keys({"Enter"});
    EXPECT_EQ(result(t), "10 " + tmp.path + "/home\n");
}

TEST_F(DialogsTerminal, ViewerOpenEndAndEsc) {
    std::string log;
    for (int i = 1; i <= 500; ++i)
        log += "scan line " + std::to_string(i) + "\tok\n";
    filetest::writeFile(tmp / "scan.log", log);
    TmuxSession t;
    start(t, tmp.path, "view", tmp / "scan.log");
    ASSERT_TRUE(t.waitForText("scan line 1 ")) << t.screenText();
    EXPECT_TRUE(t.waitForText("1:1")) << t.screenText();
    // To the end: the last lines and the indicator.
    t.keys({"C-NPage"});
    ASSERT_TRUE(t.waitForText("scan line 500")) << t.screenText();
    EXPECT_TRUE(t.waitForText("501:1")) << t.screenText();
    // Ctrl-Q R: back to the start.
    t.keys({"C-q"});
    t.keys({"r"});
    ASSERT_TRUE(t.waitForText("scan line 1 ")) << t.screenText();
    t.keys({"Escape"});
    EXPECT_EQ(result(t), "closed\n");
}

}  // namespace
