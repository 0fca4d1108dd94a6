// The ncurses terminal driven in memory: the screen goes to a file, keys come
// from a pipe, so that output bytes and key decoding can be checked exactly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tv/ncterm.h"

namespace {

// Wraps a TNcursesTerminal whose screen output goes to an anonymous temporary file and whose
// keyboard is the read end of a pipe. The test feeds key bytes through type() and reads what was
// written with takeOutput(). handleSignals and requireTty are off, so it runs under the test
// runner without a real terminal.
class PipedTerminal {
public:
    explicit PipedTerminal(const char* termType, const char* locale = "C.UTF-8") {
        // LC_ALL is set before the terminal is built and opened, so the locale decides the
        // character mode at open. The destructor unsets it again, so one case's locale does not
        // reach the next.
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
        // The result is only stored, because ASSERT macros cannot be used in a constructor; every
        // test checks opened() itself.
        opened_ = term_->open();
    }
    ~PipedTerminal() {
        // The terminal goes first, so it is gone before the streams and the pipe end it was given
        // are closed.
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
        // ASSERT_EQ returns only from this helper, so a short write fails the test but does not
        // stop the caller.
        ASSERT_EQ(write(writeFd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything written to the terminal since the last call.
    std::string takeOutput() {
        // Flushing first makes bytes still buffered in the FILE reach the file before fstat
        // measures it. seen_ is the offset already returned: with 120 bytes written and seen_ at
        // 100, 20 bytes are read and seen_ becomes 120. pread reads at that offset without moving
        // the stream position, so later writes still append at the end.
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
    // Each cell holds the attribute in the high byte and the character in the low byte: attr 0x1F
    // with 'A' (0x41) gives 0x1F41.
    void put(int x, int y, const std::vector<uchar>& chars, uchar attr) {
        std::vector<TScreenCell> cells;
        for (uchar c : chars)
            cells.push_back(static_cast<TScreenCell>((attr << 8) | c));
        term_->putCells(x, y, cells.data(), static_cast<int>(cells.size()));
    }
    // The next key press, skipping wake-ups.
    ushort nextKey(ushort* state = nullptr) {
        // getEvent also returns non-key events, such as the wake-up command sent while no input
        // waits, so up to 20 events are read and the others dropped. 0xFFFF, which no case
        // expects, means no key arrived.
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
    // Byte offset in out_ up to which takeOutput has already returned output.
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
    // Each pair ties a KOI8-R byte to its code point: line, block and shade characters from 0x80
    // to 0xBF, Cyrillic letters above, and 'A' to show that bytes below 0x80 map to themselves.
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
    // Character mode follows the locale: UTF-8 gives charsLocale and "C" gives the line-drawing
    // set. Colour mode follows the terminal type: 16 colours for xterm-256color, 8 for xterm and
    // linux, none for vt100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        // A new terminal per case, since its constructor sets LC_ALL and the modes are fixed when
        // it opens.
        PipedTerminal t(c.term, c.locale);
        ASSERT_TRUE(t.opened());
        EXPECT_EQ(t.term().charMode(), c.chars);
        EXPECT_EQ(t.term().colorMode(), c.colors);
    }
}

TEST(NcursesTerminal, CellsGoOutAsUnicodeOnUtf8) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    // KOI8-R bytes from the table test: a double-line top, a single-line top, three Cyrillic
    // letters, a full block and a shade. On a UTF-8 locale each must go out as its Unicode
    // character.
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
    // Corner, line, corner, then 'x' and KOI8-R 0xC1, a Cyrillic letter in the table test. With a
    // "C" locale the first three must go out as line-set letters.
    t.put(0, 0, {0x82, 0x80, 0x83, 'x', 0xC1}, 0x07);
    t.term().flush();
    std::string out = t.takeOutput();
    // Switch to the line set, corner, line, corner, switch back; the
    // Cyrillic letter has no stand-in.
    size_t on = out.find("\033(0"), lines = out.find("lqk", on), off = out.find("\033(B", lines);
    ASSERT_NE(on, std::string::npos) << out;
    ASSERT_NE(lines, std::string::npos) << out;
    ASSERT_NE(off, std::string::npos) << out;
    // Searching from the switch back requires 'x' to come out as a plain letter after it, followed
    // by '?' for the Cyrillic letter.
    EXPECT_NE(out.find("x?", off), std::string::npos) << out;
    // Box-drawing characters in UTF-8 start with the byte 0xE2, so its absence shows that no UTF-8
    // was written.
    EXPECT_EQ(out.find("\xE2"), std::string::npos);
}

TEST(NcursesTerminal, CellsGoOutAsTheyAreOnKoi8R) {
    // A KOI8-R locale of our own (the system has none installed).
    filetest::TempDir dir;
    // localedef compiles the locale into the temporary directory, and LOCPATH makes the C library
    // look there. If compiling fails, the test is skipped instead of failing.
    if (std::system(("localedef -f KOI8-R -i ru_RU " + dir.path + "/ru_RU.KOI8-R >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "cannot build a KOI8-R locale here";
    setenv("LOCPATH", dir.path.c_str(), 1);
    {
        // The inner scope destroys the terminal, which unsets LC_ALL, before LOCPATH is removed.
        PipedTerminal t("xterm", "ru_RU.KOI8-R");
        ASSERT_TRUE(t.opened());
        EXPECT_EQ(t.term().charMode(), TNcursesTerminal::charsLocale);
        t.put(0, 0, {0x82, 0x80, 0x83, ' ', 0xF0, 0xD2, 0xC9, 0xA3, ' ', 0x8D, 0x91}, 0x07);
        t.term().flush();
        // In a KOI8-R locale the cell bytes already are the locale's characters, so they go out
        // unchanged, line bytes included.
        EXPECT_NE(t.takeOutput().find("\x82\x80\x83 \xF0\xD2\xC9\xA3 \x8D\x91"), std::string::npos);
        // Keys typed in KOI8-R come back as their bytes.
        t.type("\xC1\xE1");
        // Typed KOI8-R bytes are reported as those same bytes, not converted to Unicode.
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
        // A new terminal per attribute, so each run starts from the same state. The bytes before
        // 'X' are then the same cursor move plus only what that attribute turns on.
        PipedTerminal t("vt100", "C");
        ASSERT_TRUE(t.opened());
        ASSERT_EQ(t.term().colorMode(), TNcursesTerminal::colorsMono);
        // The first flush pushes out the start-up output, which takeOutput then discards.
        t.term().flush();
        t.takeOutput();
        t.put(5, 5, {'X'}, a);
        t.term().flush();
        std::string out = t.takeOutput();
        // Keeps everything before 'X', the attribute sequence included; the position is the same
        // in all runs, so any difference comes from the attribute.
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
    // Attribute 0x17 with a blank, written over every row, so every cell of the screen is set.
    std::vector<TScreenCell> row(static_cast<size_t>(w), 0x1720);
    for (int y = 0; y < h; ++y)
        t.term().putCells(0, y, row.data(), w);
    t.term().flush();
    // lastFlushCells counts the cells the last flush sent; after the full fill that is w times h.
    EXPECT_EQ(t.term().lastFlushCells(), static_cast<long>(w) * h);
    EXPECT_FALSE(t.takeOutput().empty());

    // The same cells again: not a byte.
    for (int y = 0; y < h; ++y)
        t.term().putCells(0, y, row.data(), w);
    t.term().flush();
    // Cells equal to what was last sent produce neither a counted cell nor a byte.
    EXPECT_EQ(t.term().lastFlushCells(), 0);
    EXPECT_EQ(t.takeOutput(), "");

    // One cell changes: that cell and little else.
    t.put(5, 3, {'X'}, 0x17);
    t.term().flush();
    EXPECT_EQ(t.term().lastFlushCells(), 1);
    std::string out = t.takeOutput();
    EXPECT_NE(out.find('X'), std::string::npos);
    // 48 bytes leaves room for a cursor move, an attribute sequence and the letter, far below a
    // redrawn row.
    EXPECT_LT(out.size(), 48u) << out;

    // A cursor move alone is sent; the same position again is not.
    t.term().setCursor(2, 2, true);
    t.term().flush();
    // With no cell changed, the cursor move is the only output; setting the same place again
    // produces none.
    EXPECT_FALSE(t.takeOutput().empty());
    t.term().setCursor(2, 2, true);
    t.term().flush();
    EXPECT_EQ(t.takeOutput(), "");
}

TEST(NcursesTerminal, UpdatesAreShortAndLeaveTheColoursSet) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    // A row of attribute 0x70 from column 10 to 23, with the 'O' at column 15 given 0x7E. The
    // cursor is put at column 12, between the parentheses.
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
    // Only the character is written at the cursor, then a backspace returns to column 12. No move
    // and no colour sequence are sent, because both are already right.
    EXPECT_EQ(t.takeOutput(), " \b");
    t.put(12, 4, {0x07}, 0x70);
    t.term().flush();
    // The marker cell 0x07 goes out as its UTF-8 bytes, again followed by a backspace.
    EXPECT_EQ(t.takeOutput(), "\xE2\x80\xA2\b");

    // The row lit: both colours in one sequence, the unchanged hot letter
    // moved over, the blanks erased, the cursor back; no reset at the end.
    t.put(10, 4, {' ', '(', 0x07, ')', ' '}, 0x3F);
    t.put(16, 4, {'n', 'e', ' ', ' ', ' ', ' ', ' ', ' '}, 0x3F);
    t.term().flush();
    // Traced: two backspaces go from column 12 to 10, and one sequence sets foreground 97 and
    // background 46 for 0x3F. Then come columns 10 to 14. \033[C steps over column 15, whose 'O'
    // was not rewritten, and "ne" fills 16 and 17. \033[6X erases columns 18 to 23 in the
    // background in use, and \033[13G returns to column 12.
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
    // Each case writes Y with before and X with attr in the next column, so the bytes between them
    // are exactly the change from one attribute to the other. Every case also checks that no
    // terminfo delay marker "$<" is written.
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

// The terminal as an xterm shows the output played on it: the cursor with
// its pending wrap at the right edge, a line feed on the last row scrolling
// the screen, the colours and attributes in use, erasing in the background
// in use.
class ScreenModel {
public:
    // ch is the code point; flags holds bit 1 << n for SGR attribute n, where n is 1, 2, 4 or 7.
    struct Cell {
        unsigned ch = ' ';
        int fg = -1, bg = -1, flags = 0;  // -1: the terminal's own colour
    };
    // Cells are stored row by row, the cell at (x, y) at index y * w + x; every cell starts as a
    // blank in the terminal's own colours.
    ScreenModel(int w, int h) : w_(w), h_(h), cells_(static_cast<size_t>(w * h)) {}

    // Walks the bytes once. ESC starts a control sequence; CR, LF and BS move the cursor and
    // cancel a pending wrap; everything else is decoded as UTF-8 and printed.
    void play(const std::string& out) {
        for (size_t i = 0; i < out.size();) {
            const unsigned char c = static_cast<unsigned char>(out[i]);
            if (c == 0x1B) {
                i = escape(out, i + 1);
            } else if (c == '\r') {
                x_ = 0, wrap_ = false, ++i;
            } else if (c == '\n') {
                lineFeed(), wrap_ = false, ++i;
            } else if (c == '\b') {
                x_ = std::max(0, x_ - 1), wrap_ = false, ++i;
            } else {
                // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0
                // three, else four. 0x3F >> (n - 1) keeps the lead byte's payload: for 0xC3 0xA9,
                // u starts as 0x03, then 0x03 << 6 | 0x29 = 0xE9. Continuation bytes are not
                // checked, and a sequence cut off at the end uses what is there.
                const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                unsigned u = n == 1 ? c : c & (0x3F >> (n - 1));
                for (int k = 1; k < n && i + size_t(k) < out.size(); ++k)
                    u = u << 6 | (static_cast<unsigned char>(out[i + size_t(k)]) & 0x3F);
                put(u);
                i += size_t(n);
            }
        }
    }
    // Where the two differ, as "row, column", or "" when they do not. A
    // blank's foreground and attributes are not seen.
    std::string differenceFrom(const ScreenModel& o) const {
        // Returns the first mismatch in row order. Two blanks compare only by background, because
        // an erase and a printed space may leave foregrounds and flags that nothing shows.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Cell &a = at(x, y), &b = o.at(x, y);
                const bool blank = a.ch == ' ' && b.ch == ' ';
                if (a.ch != b.ch || a.bg != b.bg || (!blank && (a.fg != b.fg || a.flags != b.flags)))
                    return std::to_string(y) + ", " + std::to_string(x);
            }
        return "";
    }
    // How many times a line feed on the last row moved the screen up.
    int scrolled = 0;

private:
    Cell& at(int x, int y) { return cells_[static_cast<size_t>(y * w_ + x)]; }
    const Cell& at(int x, int y) const { return cells_[static_cast<size_t>(y * w_ + x)]; }
    // An erased cell keeps the background in use but has the default foreground and no flags.
    Cell blank() const {
        Cell c;
        c.bg = bg_;
        return c;
    }
    // Above the last row the cursor moves down. On the last row the top row is removed and a blank
    // row appended, so the cursor stays put.
    void lineFeed() {
        if (y_ < h_ - 1) {
            ++y_;
            return;
        }
        ++scrolled;
        cells_.erase(cells_.begin(), cells_.begin() + w_);
        cells_.insert(cells_.end(), static_cast<size_t>(w_), blank());
    }
    // A character on the last column leaves the cursor there with wrap_ set. Only the next
    // printable character first moves to column 0 of the next row, scrolling on the last row. With
    // w 80, a letter at x 79 sets wrap_ and the next one lands at x 0 one row down.
    void put(unsigned u) {
        if (wrap_) {
            x_ = 0, wrap_ = false;
            lineFeed();
        }
        at(x_, y_) = Cell{u, fg_, bg_, flags_};
        if (x_ == w_ - 1)
            wrap_ = true;
        else
            ++x_;
    }
    // i points just past ESC; the return value points past the whole sequence. "(" plus one
    // character selects a character set and is skipped, since the model keeps the text in UTF-8.
    // Any other non-CSI escape skips one byte.
    size_t escape(const std::string& out, size_t i) {
        if (i < out.size() && out[i] == '(')
            return i + 2;  // a character set: the text goes out in UTF-8
        if (i >= out.size() || out[i] != '[')
            return i + 1;
        ++i;
        bool priv = i < out.size() && out[i] == '?';
        if (priv)
            ++i;
        // Parameters start as a single 0 and each ';' adds another, so an omitted parameter reads
        // as 0; given records whether any digit appeared.
        std::vector<int> p(1, 0);
        bool given = false;
        for (; i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';'); ++i) {
            if (out[i] == ';')
                p.push_back(0);
            else
                p.back() = p.back() * 10 + (out[i] - '0'), given = true;
        }
        const char f = i < out.size() ? out[i] : 0;
        // A count of 0 or none means 1, so \033[C moves one column just as \033[1C does.
        const int n = std::max(1, p[0]);
        // Private-mode sequences such as \033[?25l change no cells and are ignored, and they leave
        // a pending wrap as it is.
        if (priv)
            return i + 1;
        switch (f) {
        // Row and column are one-based, with 1 as the default: \033[5;10H puts the cursor at x 9,
        // y 4.
        case 'H': y_ = std::max(1, p[0]) - 1, x_ = p.size() > 1 ? std::max(1, p[1]) - 1 : 0; break;
        case 'G': x_ = n - 1; break;
        case 'd': y_ = n - 1; break;
        case 'A': y_ = std::max(0, y_ - n); break;
        case 'B': y_ = std::min(h_ - 1, y_ + n); break;
        case 'C': x_ = std::min(w_ - 1, x_ + n); break;
        case 'D': x_ = std::max(0, x_ - n); break;
        // Erases n cells from the cursor without moving it, stopping at the right edge.
        case 'X':
            for (int k = x_; k < std::min(w_, x_ + n); ++k)
                at(k, y_) = blank();
            break;
        // Any erase-display parameter blanks the whole screen.
        case 'J':
            for (Cell& c : cells_)
                c = blank();
            break;
        case 'm':
            // A bare \033[m resets like \033[0m. \033[97;46m gives fg 15 and bg 6. 38 and 48 take
            // the third value, as in the 256-colour form 38;5;n, and skip two.
            if (!given)
                p.assign(1, 0);
            for (size_t k = 0; k < p.size(); ++k) {
                const int v = p[k];
                if (v == 0)
                    fg_ = bg_ = -1, flags_ = 0;
                else if (v == 1 || v == 2 || v == 4 || v == 7)
                    flags_ |= 1 << v;
                else if (v >= 30 && v <= 37)
                    fg_ = v - 30;
                else if (v >= 90 && v <= 97)
                    fg_ = v - 90 + 8;
                else if (v == 39)
                    fg_ = -1;
                else if (v >= 40 && v <= 47)
                    bg_ = v - 40;
                else if (v >= 100 && v <= 107)
                    bg_ = v - 100 + 8;
                else if (v == 49)
                    bg_ = -1;
                else if ((v == 38 || v == 48) && k + 2 < p.size())
                    (v == 38 ? fg_ : bg_) = p[k + 2], k += 2;
            }
            break;
        default:
            break;
        }
        // Every non-private CSI sequence ends a pending wrap.
        wrap_ = false;
        return i + 1;
    }

    int w_, h_;
    std::vector<Cell> cells_;
    // The cursor, zero-based.
    int x_ = 0, y_ = 0;
    bool wrap_ = false;
    int fg_ = -1, bg_ = -1, flags_ = 0;
};

// Boxes of text, lines and blanks in many colours, against every edge and
// drawn over each other, one update after the other: the moves between
// rows (carriage return and line feeds, a row up, a row alone) leave the
// screen as one full draw of the end result leaves it, and nothing scrolls.
TEST(NcursesTerminal, UpdatesShowWhatOneFullDrawShows) {
    // Mirrors every cell the updates put, so at the end it holds the final screen.
    std::vector<TScreenCell> wanted;
    std::string updates;
    int w = 0, h = 0;
    {
        PipedTerminal t("xterm-256color");
        ASSERT_TRUE(t.opened());
        w = t.term().columns(), h = t.term().rows();
        // Drops the start-up output, so the played updates begin from a blank screen, as the model
        // does.
        t.takeOutput();  // the screen as the library cleared it
        // Every cell first gets character 0x90 with attribute 0x71, so the first flush rewrites
        // the whole screen.
        wanted.assign(static_cast<size_t>(w * h), 0x7190);
        for (int y = 0; y < h; ++y)
            t.term().putCells(0, y, &wanted[static_cast<size_t>(y * w)], w);
        const uchar attrs[] = {0x07, 0x1F, 0x70, 0x30, 0x4E, 0x0F, 0x78, 0x2F, 0x71};
        const uchar chars[] = {' ', ' ', ' ', 'a', 'Z', 0x80, 0x81, 0x84, 0x90, 0xC1};
        unsigned seed = 12345;
        // A linear congruential generator with a fixed seed, so the 300 steps are the same in
        // every run; (seed >> 16) % n yields 0 to n - 1.
        auto next = [&](unsigned n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        t.term().flush();
        updates = t.takeOutput();
        for (int step = 0; step < 300; ++step) {
            const int bx = int(next(unsigned(w))), by = int(next(unsigned(h)));
            // bw runs from 1 to w - bx, and bh from 1 to at most 8 rows without passing the
            // bottom. Each box therefore lies inside the screen and often touches the right or
            // bottom edge.
            const int bw = 1 + int(next(unsigned(w - bx))), bh = 1 + int(next(unsigned(std::min(8, h - by))));
            const uchar attr = attrs[next(sizeof attrs)];
            for (int y = by; y < by + bh; ++y) {
                std::vector<TScreenCell> row;
                for (int x = bx; x < bx + bw; ++x) {
                    // The left and right columns of a box use 0x81, a vertical line in the table
                    // test. Inner cells are drawn from chars, where a blank is three times as
                    // likely as each other entry.
                    const bool edge = x == bx || x == bx + bw - 1;
                    row.push_back(static_cast<TScreenCell>(attr << 8 | (edge ? 0x81 : chars[next(sizeof chars)])));
                    wanted[static_cast<size_t>(y * w + x)] = row.back();
                }
                t.term().putCells(bx, y, row.data(), bw);
            }
            // After every box the cursor goes to a random cell with a random flag, so cursor moves
            // mix with cell updates.
            t.term().setCursor(int(next(unsigned(w))), int(next(unsigned(h))), next(2) == 0);
            t.term().flush();
            updates += t.takeOutput();
        }
    }
    // A second terminal draws the final screen in a single flush; this is the reference the
    // updates must match.
    PipedTerminal fresh("xterm-256color");
    ASSERT_TRUE(fresh.opened());
    fresh.takeOutput();
    for (int y = 0; y < h; ++y)
        fresh.term().putCells(0, y, &wanted[static_cast<size_t>(y * w)], w);
    fresh.term().flush();
    ScreenModel updated(w, h), drawn(w, h);
    updated.play(updates);
    drawn.play(fresh.takeOutput());
    EXPECT_EQ(updated.differenceFrom(drawn), "");
    // A line feed on the last row would shift every row of the model, so none may occur.
    EXPECT_EQ(updated.scrolled, 0);
    EXPECT_NE(updates.find("\r\n"), std::string::npos) << "rows below are reached by line feeds";
}

// Rows below at the left edge are reached with a carriage return and line
// feeds, also into the last row; farther rows with the row alone.
TEST(NcursesTerminal, RowsBelowAreReachedByCarriageReturnAndLineFeed) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    const int h = t.term().rows();
    t.term().flush();
    t.takeOutput();
    t.put(0, 3, {'a', 'b'}, 0x70);
    t.put(0, 4, {'c', 'd'}, 0x70);
    t.put(0, 6, {'e'}, 0x70);
    t.put(0, h - 2, {'g'}, 0x70);
    t.put(0, h - 1, {'h'}, 0x70);
    t.term().flush();
    std::string out = t.takeOutput();
    ASSERT_NE(out.find("ab"), std::string::npos) << testing::PrintToString(out);
    // Traced from "ab" on row 3: \r\n reaches row 4 for "cd". Row 6 is two rows down, so \r\n\n.
    // Row h - 2 is far, so the row alone is sent, \033[<h-1>d one-based, then \r. The last row is
    // one below, so \r\n again.
    EXPECT_EQ(out.substr(out.find("ab")), "ab\r\ncd\r\n\ne\033[" + std::to_string(h - 1) + "d\rg\r\nh")
        << testing::PrintToString(out);
    t.put(0, 2, {'i'}, 0x70);
    t.put(1, 2, {'j'}, 0x70);
    t.put(0, h - 1, {'k'}, 0x70);
    t.term().flush();
    // Row 2 lies above the cursor, which sits on the last row after "h", so it is reached with
    // \033[3d and \r, and 'j' follows 'i' without a move. The last row is then far below:
    // \033[<h>d and \r.
    EXPECT_EQ(t.takeOutput(), "\033[3d\rij\033[" + std::to_string(h) + "d\rk");
}

TEST(NcursesTerminal, WritesOutsideTheScreenAreClipped) {
    PipedTerminal t("xterm-256color");
    ASSERT_TRUE(t.opened());
    int w = t.term().columns();
    t.term().flush();
    std::vector<TScreenCell> row(static_cast<size_t>(w + 20), 0x0741);
    // A row 20 cells wider than the screen, starting at x -10, covers all of row 0 with 10 cells
    // past each side. Rows -1 and rows() lie outside, so only the w cells of row 0 are sent.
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
        // Each sequence is typed alone and read back as one key, so it must decode fully without
        // leaving bytes for the next case. ESC plus a letter gives its Alt key in either case.
        // UTF-8 input comes back as the KOI8-R byte of the same character, as the table test pairs
        // 0xC1 and 0xB3.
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
    // Ctrl letters and Ctrl cursor keys report kbCtrlShift, Alt letters kbAltShift and Shift-Tab
    // kbLeftShift. Tab, Enter and Backspace report 0, although their bytes are those of Ctrl
    // letters.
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
    // With nothing in the pipe, getEvent returns the cmSysWakeup command instead of a key; nextKey
    // skips such events for this reason.
    t.term().getEvent(e);
    EXPECT_EQ(e.what, evCommand);
    EXPECT_EQ(e.message.command, cmSysWakeup);
}

}  // namespace
