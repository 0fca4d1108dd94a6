// A program in a real terminal for the tests: a private tmux server (its
// own socket and configuration) with one window, driven by keys and read
// back by capture-pane, polling with a bounded wait.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace tmuxtest {

inline std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline std::string repeat(const char* s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Single quotes for sh.
inline std::string q(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'')
            r += "'\\''";
        else
            r += c;
    }
    return r + "'";
}

class Tmux {
public:
    Tmux() {
        static int counter = 0;
        char tmpl[] = "/tmp/vorel-tvterm-XXXXXX";
        dir_ = mkdtemp(tmpl) ? tmpl : "/tmp";
        socket_ = "vorel-tvterm-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        std::ofstream conf(dir_ + "/tmux.conf");
        conf << "set -g default-terminal tmux-256color\n"
             << "set -g history-limit 100\n";
    }
    ~Tmux() {
        run("kill-server");
        std::system(("rm -rf " + q(dir_)).c_str());
    }
    const std::string& dir() const { return dir_; }

    std::string run(const std::string& args) {
        // The locale comes from LANG alone, whatever the caller has set.
        std::string cmd = "env -u TMUX -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 tmux -u -L " + socket_ + " -f " + q(dir_ + "/tmux.conf") +
                          " " + args + " 2>&1";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    // Starts a shell command in a w x h window.
    void start(const std::string& shellCmd, int w = 80, int h = 24) {
        run("new-session -d -x " + std::to_string(w) + " -y " + std::to_string(h) + " " + q(shellCmd));
    }
    std::string screen() { return run("capture-pane -p -t 0"); }
    std::string line(int n) {
        std::istringstream s(screen());
        std::string l;
        for (int i = 0; i <= n && std::getline(s, l); ++i) {
        }
        return l;
    }
    // A pane value by its tmux format ("#{alternate_on}").
    std::string pane(const std::string& format) {
        std::string v = run("display-message -p -t 0 " + q(format));
        while (!v.empty() && v.back() == '\n')
            v.pop_back();
        return v;
    }
    void keys(const std::string& names) { run("send-keys -t 0 " + names); }
    void text(const std::string& t) { run("send-keys -t 0 -l " + q(t)); }
    // The bounds are generous for a slow, loaded machine; a poll returns as
    // soon as its condition holds.
    bool waitFor(const std::function<bool()>& ok, int ms = 30000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (ok())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ok();
    }
    bool waitScreen(const std::string& what, int ms = 30000) {
        return waitFor([&] { return screen().find(what) != std::string::npos; }, ms);
    }
    bool waitFile(const std::string& name, int ms = 30000) {
        return waitFor([&] { return exists(dir_ + "/" + name) && !readFile(dir_ + "/" + name).empty(); }, ms);
    }

private:
    std::string dir_;
    std::string socket_;
};

}  // namespace tmuxtest
