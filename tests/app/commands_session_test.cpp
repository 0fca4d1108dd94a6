// The built program in a real terminal (a private tmux server), driven by
// keys through the profile and window commands; saved profiles are
// compared byte for byte with what the writer makes of the expected profile.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_support.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool showsText(const std::vector<std::string>& rows, const std::string& text) {
    for (const auto& r : rows)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

// A sandbox and a terminal of 80 x 25 whose shell sits in the sandbox's
// working folder with HOME in the sandbox.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(box.root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        term = std::make_unique<TmuxTerminal>(80, 25,
                                              std::map<std::string, std::string>{{"HOME", box.home},
                                                                                 {"LANGUAGE", ""},
                                                                                 {"LC_ALL", "C.UTF-8"},
                                                                                 {"TERM", "screen"}},
                                              box.work);
        ASSERT_TRUE(term->ok()) << term->screenText();
    }

    // Starts the program (prefix: what runs it, such as a change of user)
    // and waits for its menu line with the clock.
    void start(const std::string& args, const std::string& prefix = "") {
        term->run(prefix + tezvorelPath() + (args.empty() ? "" : " " + args));
        ASSERT_TRUE(term->waitUntil([](const std::vector<std::string>& rows) {
            return !rows.empty() && rows[0].size() >= 79 && matchesShape(rows[0].substr(71, 8), "##:##:##");
        })) << term->screenText();
    }
    void waitFor(const std::string& text) { ASSERT_TRUE(term->waitForText(text)) << term->screenText(); }
    void waitGone(const std::string& text) {
        ASSERT_TRUE(term->waitUntil([&](const std::vector<std::string>& rows) { return !showsText(rows, text); }))
            << term->screenText();
    }
    // Runs the program as a user who may write nothing in the sandbox (the
    // user nobody when the tests run as root; otherwise the folder and the
    // file are made read-only).
    std::string readOnlyPrefix(const std::string& file) {
        if (::geteuid() == 0) return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        ::chmod(file.c_str(), 0444);
        ::chmod(box.work.c_str(), 0555);
        return "";
    }

    Sandbox box;
    std::unique_ptr<TmuxTerminal> term;
};

TEST_F(Session, ScanNowIntoAReadOnlyPlaceShowsTheErrorAndDoesNotQuit) {
    std::string file = box.work + "/session.prf";
    fs::copy_file(box.work + "/defUnix.prf", file);
    std::string before = readAll(file);
    start("-SS=session.prf", readOnlyPrefix(file));
    term->keys({"M-s"});
    waitFor("Scan now");
    term->keys({"Enter"});
    waitFor("Cannot open or create file");
    EXPECT_TRUE(term->waitForText("work/session.")) << term->screenText();
    term->keys({"Enter"});
    waitGone("Cannot open or create file");
    EXPECT_TRUE(term->waitForText("Scan"));  // still running: the menu line is there
    term->keys({"M-x"});
    EXPECT_EQ(term->exitStatus(), 0) << term->screenText();
    EXPECT_EQ(readAll(file), before);
    ::chmod(box.work.c_str(), 0755);
}

}  // namespace
