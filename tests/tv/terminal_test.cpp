// The ncurses terminal driven in memory: the screen goes to a file, keys come
// from a pipe, so that output bytes and key decoding can be checked exactly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tv/ncterm.h"

namespace {

class PipedTerminal {
public:
    explicit PipedTerminal(const char* termType, const char* locale = "C.UTF-8") {
        setenv("LC_ALL", locale, 1);
        out_ = std::tmpfile();
        int fds[2] = {-1, -1};
        if (pipe(fds) == 0) {
            in_ = fdopen(fds[0], "r");
            writeFd_ = fds[1];
        }
        TNcursesTerminal::Options o;
        o.out = out_;
        o.in = in_;
        o.termType = termType;
        o.handleSignals = false;
        o.requireTty = false;
        term_.reset(new TNcursesTerminal(o));
        opened_ = term_->open();
    }
    ~PipedTerminal() {
        term_.reset();
        if (writeFd_ >= 0)
            ::close(writeFd_);
        if (in_)
            std::fclose(in_);
        if (out_)
            std::fclose(out_);
        unsetenv("LC_ALL");
    }
    bool opened() const { return opened_; }
    TNcursesTerminal& term() { return *term_; }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(writeFd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything written to the terminal since the last call.
    std::string takeOutput() {
        std::fflush(out_);
        struct stat st;
        fstat(fileno(out_), &st);
        std::string s;
        if (st.st_size > seen_) {
            s.resize(static_cast<size_t>(st.st_size - seen_));
            ssize_t n = pread(fileno(out_), &s[0], s.size(), seen_);
            s.resize(n > 0 ? static_cast<size_t>(n) : 0);
            seen_ = st.st_size;
        }
        return s;
    }
    void put(int x, int y, const std::vector<uchar>& chars, uchar attr) {
        std::vector<TScreenCell> cells;
        for (uchar c : chars)
            cells.push_back(static_cast<TScreenCell>((attr << 8) | c));
        term_->putCells(x, y, cells.data(), static_cast<int>(cells.size()));
    }
    // The next key press, skipping wake-ups.
    ushort nextKey(ushort* state = nullptr) {
        for (int i = 0; i < 20; ++i) {
            TEvent e;
            term_->getEvent(e);
            if (e.what == evKeyDown) {
                if (state)
                    *state = e.keyDown.controlKeyState;
                return e.keyDown.keyCode;
            }
        }
        return 0xFFFF;
    }

private:
    std::unique_ptr<TNcursesTerminal> term_;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    int writeFd_ = -1;
    off_t seen_ = 0;
    bool opened_ = false;
};

TEST(NcursesTerminal, Koi8TableCoversLinesBlocksAndCyrillic) {
    struct {
        uchar koi;
        unsigned uni;
    } cases[] = {{0x80, 0x2500}, {0x81, 0x2502}, {0x82, 0x250C}, {0x85, 0x2518}, {0x8A, 0x253C},
                 {0x8B, 0x2580}, {0x8C, 0x2584}, {0x8D, 0x2588}, {0x90, 0x2591}, {0x91, 0x2592},
                 {0x92, 0x2593}, {0xA0, 0x2550}, {0xA1, 0x2551}, {0xA5, 0x2554}, {0xA8, 0x2557},
                 {0xAB, 0x255A}, {0xAE, 0x255D}, {0xB9, 0x2567}, {0xBE, 0x256C}, {0xA3, 0x0451},
                 {0xB3, 0x0401}, {0xC0, 0x044E}, {0xC1, 0x0430}, {0xDF, 0x044A}, {0xE0, 0x042E},
                 {0xE1, 0x0410}, {0xFF, 0x042A}, {'A', 'A'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.koi);
        EXPECT_EQ(TNcursesTerminal::koi8ToUnicode(c.koi), c.uni);
    }
    // Every byte of the upper half has its own character and comes back.
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_EQ(TNcursesTerminal::unicodeToKoi8(TNcursesTerminal::koi8ToUnicode(static_cast<uchar>(b))), b);
    EXPECT_EQ(TNcursesTerminal::unicodeToKoi8(0x20AC), 0);  // the euro sign has no byte
}

TEST(NcursesTerminal, ModesFollowTerminalAndLocale) {
    struct {
        const char* term;
        const char* locale;
        TNcursesTerminal::CharMode chars;
        TNcursesTerminal::ColorMode colors;
    } cases[] = {
        {"xterm-256color", "C.UTF-8", TNcursesTerminal::charsLocale, TNcursesTerminal::colors16},
        {"xterm", "C.UTF-8", TNcursesTerminal::charsLocale, TNcursesTerminal::colors8},
        {"linux", "C", TNcursesTerminal::charsAcs, TNcursesTerminal::colors8},
        {"vt100", "C", TNcursesTerminal::charsAcs, TNcursesTerminal::colorsMono},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PipedTerminal t(c.term, c.locale);
        ASSERT_TRUE(t.opened());
        EXPECT_EQ(t.term().charMode(), c.chars);
        EXPECT_EQ(t.term().colorMode(), c.colors);
    }
}

TEST(NcursesTerminal, CellsGoOutAsUnicodeOnUtf8) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    t.put(0, 0, {0xA5, 0xA0, 0xA8, ' ', 0x82, 0x80, 0x83, ' ', 0xF0, 0xD2, 0xC9, ' ', 0x8D, 0x91}, 0x1F);
    t.term().flush();
    std::string out = t.takeOutput();
    for (const char* s : {"╔═╗", "┌─┐", "При", "█▒"})
        EXPECT_NE(out.find(s), std::string::npos) << s;
    // Mouse reporting is never switched on.
    EXPECT_EQ(out.find("\033[?100"), std::string::npos);
}

TEST(NcursesTerminal, CellsUseLineDrawingSetWithoutUtf8) {
    PipedTerminal t("xterm", "C");
    ASSERT_TRUE(t.opened());
    t.put(0, 0, {0x82, 0x80, 0x83, 'x', 0xC1}, 0x07);
    t.term().flush();
    std::string out = t.takeOutput();
    // Switch to the line set, corner, line, corner, switch back; the
    // Cyrillic letter has no stand-in.
    size_t on = out.find("\033(0"), lines = out.find("lqk", on), off = out.find("\033(B", lines);
    ASSERT_NE(on, std::string::npos) << out;
    ASSERT_NE(lines, std::string::npos) << out;
    ASSERT_NE(off, std::string::npos) << out;
    EXPECT_NE(out.find("x?", off), std::string::npos) << out;
    EXPECT_EQ(out.find("\xE2"), std::string::npos);
}

TEST(NcursesTerminal, CellsGoOutAsTheyAreOnKoi8R) {
    // A KOI8-R locale of our own (the system has none installed).
    filetest::TempDir dir;
    if (std::system(("localedef -f KOI8-R -i ru_RU " + dir.path + "/ru_RU.KOI8-R >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "cannot build a KOI8-R locale here";
    setenv("LOCPATH", dir.path.c_str(), 1);
    {
        PipedTerminal t("xterm", "ru_RU.KOI8-R");
        ASSERT_TRUE(t.opened());
        EXPECT_EQ(t.term().charMode(), TNcursesTerminal::charsLocale);
        t.put(0, 0, {0x82, 0x80, 0x83, ' ', 0xF0, 0xD2, 0xC9, 0xA3, ' ', 0x8D, 0x91}, 0x07);
        t.term().flush();
        EXPECT_NE(t.takeOutput().find("\x82\x80\x83 \xF0\xD2\xC9\xA3 \x8D\x91"), std::string::npos);
        // Keys typed in KOI8-R come back as their bytes.
        t.type("\xC1\xE1");
        EXPECT_EQ(t.nextKey(), 0xC1);
        EXPECT_EQ(t.nextKey(), 0xE1);
    }
    unsetenv("LOCPATH");
}

TEST(NcursesTerminal, MonochromeStillShowsFocusAndHotKeys) {
    // Menu text, its hot key, the selected item (which looks like a plain
    // button), a focused button: each looks different from the others.
    const uchar attrs[] = {0x70, 0x74, 0x20, 0x2F};
    std::vector<std::string> looks;
    for (uchar a : attrs) {
        PipedTerminal t("vt100", "C");
        ASSERT_TRUE(t.opened());
        ASSERT_EQ(t.term().colorMode(), TNcursesTerminal::colorsMono);
        t.term().flush();
        t.takeOutput();
        t.put(5, 5, {'X'}, a);
        t.term().flush();
        std::string out = t.takeOutput();
        looks.push_back(out.substr(0, out.find('X')));
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_NE(looks[i], looks[j]) << std::hex << int(attrs[i]) << " and " << int(attrs[j]);
}

TEST(NcursesTerminal, OnlyChangedCellsGoOutAndNothingWhenNothingChanged) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    int w = t.term().columns(), h = t.term().rows();
    ASSERT_GT(w, 10);
    std::vector<TScreenCell> row(static_cast<size_t>(w), 0x1720);
    for (int y = 0; y < h; ++y)
        t.term().putCells(0, y, row.data(), w);
    t.term().flush();
    EXPECT_EQ(t.term().lastFlushCells(), static_cast<long>(w) * h);
    EXPECT_FALSE(t.takeOutput().empty());

    // The same cells again: not a byte.
    for (int y = 0; y < h; ++y)
        t.term().putCells(0, y, row.data(), w);
    t.term().flush();
    EXPECT_EQ(t.term().lastFlushCells(), 0);
    EXPECT_EQ(t.takeOutput(), "");

    // One cell changes: that cell and little else.
    t.put(5, 3, {'X'}, 0x17);
    t.term().flush();
    EXPECT_EQ(t.term().lastFlushCells(), 1);
    std::string out = t.takeOutput();
    EXPECT_NE(out.find('X'), std::string::npos);
    EXPECT_LT(out.size(), 48u) << out;

    // A cursor move alone is sent; the same position again is not.
    t.term().setCursor(2, 2, true);
    t.term().flush();
    EXPECT_FALSE(t.takeOutput().empty());
    t.term().setCursor(2, 2, true);
    t.term().flush();
    EXPECT_EQ(t.takeOutput(), "");
}

TEST(NcursesTerminal, UpdatesAreShortAndLeaveTheColoursSet) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    t.put(10, 4, {' ', '(', ' ', ')', ' ', 'O', 'n', 'e', ' ', ' ', ' ', ' ', ' ', ' '}, 0x70);
    t.put(15, 4, {'O'}, 0x7E);
    t.term().setCursor(12, 4, true);
    t.term().flush();
    t.takeOutput();

    // The marker: the character and back; the colours are still set.
    t.put(12, 4, {0x07}, 0x70);
    t.term().flush();
    t.takeOutput();
    t.put(12, 4, {' '}, 0x70);
    t.term().flush();
    EXPECT_EQ(t.takeOutput(), " \b");
    t.put(12, 4, {0x07}, 0x70);
    t.term().flush();
    EXPECT_EQ(t.takeOutput(), "\xE2\x80\xA2\b");

    // The row lit: both colours in one sequence, the unchanged hot letter
    // moved over, the blanks erased, the cursor back; no reset at the end.
    t.put(10, 4, {' ', '(', 0x07, ')', ' '}, 0x3F);
    t.put(16, 4, {'n', 'e', ' ', ' ', ' ', ' ', ' ', ' '}, 0x3F);
    t.term().flush();
    EXPECT_EQ(t.takeOutput(), "\b\b\033[97;46m (\xE2\x80\xA2) \033[Cne\033[6X\033[13G");
}

TEST(NcursesTerminal, OutputKeepsToTheTerminalsSequences) {
    struct {
        const char* term;
        uchar before, attr;
        const char* colours;  // what a cell of attr turns on after a cell of before
    } cases[] = {
        {"xterm", 0x70, 0x07, "\033[39;49m"},  // not enough pairs: the terminal's own colours
        {"xterm", 0x07, 0x1F, "\033[1m\033[37;44m"},  // bright by bold
        {"xterm", 0x1F, 0x17, "\033(B\033[m\033[37;44m"},  // bold goes off: all again
        {"linux", 0x07, 0x4E, "\033[1m\033[33;41m"},
        {"vt100", 0x07, 0x70, "\033[7m"},  // sequences without their delays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PipedTerminal t(c.term, "C");
        ASSERT_TRUE(t.opened());
        t.term().flush();
        t.takeOutput();
        t.put(4, 5, {'Y'}, c.before);
        t.put(5, 5, {'X'}, c.attr);
        t.term().flush();
        std::string out = t.takeOutput();
        EXPECT_NE(out.find("Y" + std::string(c.colours) + "X"), std::string::npos) << testing::PrintToString(out);
        EXPECT_EQ(out.find("$<"), std::string::npos) << testing::PrintToString(out);
    }
}

TEST(NcursesTerminal, WritesOutsideTheScreenAreClipped) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    int w = t.term().columns();
    t.term().flush();
    std::vector<TScreenCell> row(static_cast<size_t>(w + 20), 0x0741);
    t.term().putCells(-10, 0, row.data(), w + 20);
    t.term().putCells(0, -1, row.data(), w);
    t.term().putCells(0, t.term().rows(), row.data(), w);
    t.term().flush();
    EXPECT_EQ(t.term().lastFlushCells(), w);
}

TEST(NcursesTerminal, DecodesKeySequences) {
    struct {
        const char* bytes;
        ushort key;
    } cases[] = {
        {"\033[A", kbUp}, {"\033OA", kbUp}, {"\033[B", kbDown}, {"\033[C", kbRight}, {"\033[D", kbLeft},
        {"\033[1;5D", kbCtrlLeft}, {"\033[1;5C", kbCtrlRight}, {"\033Od", kbCtrlLeft}, {"\033Oc", kbCtrlRight},
        {"\033[H", kbHome}, {"\033[F", kbEnd}, {"\033[1~", kbHome}, {"\033[4~", kbEnd}, {"\033OH", kbHome},
        {"\033[1;5H", kbCtrlHome}, {"\033[1;5F", kbCtrlEnd},
        {"\033[5~", kbPgUp}, {"\033[6~", kbPgDn}, {"\033[5;5~", kbCtrlPgUp}, {"\033[6;5~", kbCtrlPgDn},
        {"\033[5^", kbCtrlPgUp}, {"\033[6^", kbCtrlPgDn},
        {"\033[2~", kbIns}, {"\033[3~", kbDel}, {"\033[2;5~", kbCtrlIns}, {"\033[3;5~", kbCtrlDel},
        {"\033OP", kbF1}, {"\033OQ", kbF2}, {"\033OR", kbF3}, {"\033OS", kbF4}, {"\033[11~", kbF1},
        {"\033[15~", kbF5}, {"\033[17~", kbF6}, {"\033[21~", kbF10}, {"\033[23~", kbF11}, {"\033[24~", kbF12},
        {"\033[[A", kbF1}, {"\033[[E", kbF5},
        {"\033x", kbAltX}, {"\033X", kbAltX}, {"\033a", kbAltA}, {"\033m", kbAltM}, {"\0331", kbAlt1},
        {"\0330", kbAlt0},
        {"\t", kbTab}, {"\033[Z", kbShiftTab}, {"\r", kbEnter}, {"\n", kbEnter}, {"\x7f", kbBack},
        {"\b", kbBack}, {"\x01", kbCtrlA}, {"\x13", kbCtrlS}, {"\x11", kbCtrlQ}, {"\x18", kbCtrlX},
        {"a", 'a'}, {"Z", 'Z'}, {" ", ' '}, {"\xD0\xB0", 0xC1}, {"\xD0\x81", 0xB3},
    };
    PipedTerminal t("xterm");
    ASSERT_TRUE(t.opened());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        t.type(c.bytes);
        EXPECT_EQ(t.nextKey(), c.key);
    }
    // Modifier states that views look at.
    struct {
        const char* bytes;
        ushort state;
    } states[] = {{"\t", 0}, {"\r", 0}, {"\x7f", 0}, {"\x01", kbCtrlShift}, {"\033[1;5D", kbCtrlShift},
                  {"\033x", kbAltShift}, {"\033[Z", kbLeftShift}, {"a", 0}};
    for (const auto& c : states) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        t.type(c.bytes);
        ushort state = 0xFFFF;
        t.nextKey(&state);
        EXPECT_EQ(state, c.state);
    }
    // A lone Esc stays Esc, also right before another key.
    t.type("\033");
    EXPECT_EQ(t.nextKey(), kbEsc);
    t.type("\033\033[A");
    EXPECT_EQ(t.nextKey(), kbEsc);
    EXPECT_EQ(t.nextKey(), kbUp);
}

TEST(NcursesTerminal, WakeUpComesWhileNoInputArrives) {
    PipedTerminal t("xterm");
    ASSERT_TRUE(t.opened());
    TEvent e;
    t.term().getEvent(e);
    EXPECT_EQ(e.what, evCommand);
    EXPECT_EQ(e.message.command, cmSysWakeup);
}

}  // namespace
