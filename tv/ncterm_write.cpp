// The ncursesw terminal's own screen updates: the changed cells go out with
// the terminal's shortest sequences (relative cursor moves, colour changes
// of only what changes, erased blanks), and the colours stay set between
// updates. The library still opens the screen and reads keys; it clears the
// screen when everything is drawn again.
#include "tv/ncterm_impl.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace {

const char* capString(const char* name) {
    char* v = tigetstr(const_cast<char*>(name));
    return v && v != reinterpret_cast<char*>(-1) && *v ? v : nullptr;
}

// The parameters of a colour sequence of the form ESC [ ... m, or "".
std::string sgrParams(const char* cap, int colour) {
    if (!cap)
        return "";
    const char* s = tiparm(cap, colour);
    size_t n = s ? std::strlen(s) : 0;
    if (n < 4 || s[0] != '\033' || s[1] != '[' || s[n - 1] != 'm')
        return "";
    for (size_t i = 2; i + 1 < n; ++i)
        if ((s[i] < '0' || s[i] > '9') && s[i] != ';')
            return "";
    return std::string(s + 2, n - 3);
}

// A terminal sequence without its delays ($<n>), which terminals of today
// do not need.
std::string unpadded(const char* s) {
    std::string r;
    if (!s)
        return r;
    for (; *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* close = std::strchr(s, '>');
            if (close) {
                s = close;
                continue;
            }
        }
        r += *s;
    }
    return r;
}

// The sequence of a capability with one parameter, made once for each
// value and kept in seqs.
const std::string& withParameter(std::vector<std::string>& seqs, const char* cap, int value) {
    if (seqs.size() <= static_cast<size_t>(value))
        seqs.resize(static_cast<size_t>(value) + 1);
    std::string& s = seqs[static_cast<size_t>(value)];
    if (s.empty())
        s = unpadded(tiparm(cap, value));
    return s;
}

}  // namespace

void TNcursesTerminal::buildWriter() {
    Writer& w = impl_->writer;
    w.hpaSeqs.clear();
    w.vpaSeqs.clear();
    w.cufSeqs.clear();
    w.cup = capString("cup");
    w.hpa = capString("hpa");
    w.vpa = capString("vpa");
    w.cuf = capString("cuf");
    w.cuf1 = unpadded(capString("cuf1"));
    w.cub1 = unpadded(capString("cub1"));
    w.cuu1 = unpadded(capString("cuu1"));
    w.cud1 = unpadded(capString("cud1"));
    w.cr = unpadded(capString("cr"));
    w.ech = capString("ech");
    w.sgr0 = capString("sgr0");
    w.setaf = capString("setaf");
    w.setab = capString("setab");
    w.bold = capString("bold");
    w.dim = capString("dim");
    w.smul = capString("smul");
    w.rev = capString("rev");
    w.smacs = capString("smacs");
    w.rmacs = capString("rmacs");
    w.civis = capString("civis");
    w.cnorm = capString("cnorm");
    w.op = capString("op");
    w.bce = tigetflag(const_cast<char*>("bce")) > 0;
    w.lastCellScrolls = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
    // Both colours in one sequence where the terminal's colour sequences are
    // the usual ESC [ n m.
    w.joinColours = colorMode_ != colorsMono;
    for (int c = 0; c < 16 && w.joinColours; ++c)
        if (c < (colorMode_ == colors16 ? 16 : 8) && (sgrParams(w.setaf, c).empty() || sgrParams(w.setab, c).empty()))
            w.joinColours = false;
    forgetTerminalState();
}

void TNcursesTerminal::forgetTerminalState() {
    Writer& w = impl_->writer;
    w.x = w.y = -1;
    w.attr = -1;
    w.acs = false;
    w.cursorShown = -1;
}

void TNcursesTerminal::emit(const char* s) {
    impl_->writer.buf += unpadded(s);
}

void TNcursesTerminal::moveTo(int x, int y) {
    Writer& w = impl_->writer;
    if (w.x == x && w.y == y)
        return;
    std::string best = unpadded(tiparm(w.cup, y, x));
    // Takes prefix and then rest when that is shorter.
    auto consider = [&](const std::string& prefix, const std::string& rest) {
        if (prefix.size() + rest.size() < best.size())
            best = prefix + rest;
    };
    // To column to along the row from column from, after prefix (the way
    // to that row, not empty when from is to).
    auto along = [&](const std::string& prefix, int from, int to) {
        if (prefix.size() >= best.size())
            return;
        if (from == to)
            consider(prefix, "");
        if (to == 0 && !w.cr.empty())
            consider(prefix, w.cr);
        if (w.hpa)
            consider(prefix, withParameter(w.hpaSeqs, w.hpa, to));
        if (to < from && !w.cub1.empty() && prefix.size() + (from - to) * w.cub1.size() < best.size()) {
            best = prefix;
            for (int i = to; i < from; ++i)
                best += w.cub1;
        }
        if (to == from + 1 && !w.cuf1.empty())
            consider(prefix, w.cuf1);
        if (to > from && w.cuf)
            consider(prefix, withParameter(w.cufSeqs, w.cuf, to - from));
    };
    if (w.x >= 0) {  // the cursor is where we put it
        if (y == w.y) {
            along("", w.x, x);
        } else {
            // Another row in the same column, then along it.
            if (w.vpa)
                along(withParameter(w.vpaSeqs, w.vpa, y), w.x, x);
            if (y == w.y - 1 && !w.cuu1.empty())
                along(w.cuu1, w.x, x);
            // Rows further down: a carriage return, then a line down for
            // each. The downs start above the target row, so never on the
            // last row, where a line feed scrolls the screen; and after the
            // carriage return, a line feed that the line discipline sends
            // as a new line lands in column 0 alike.
            if (y > w.y && y < rows_ && !w.cr.empty() && !w.cud1.empty() &&
                w.cr.size() + size_t(y - w.y) * w.cud1.size() < best.size()) {
                std::string down = w.cr;
                for (int i = w.y; i < y; ++i)
                    down += w.cud1;
                along(down, 0, x);
            }
        }
    }
    w.buf += best;
    w.x = x;
    w.y = y;
}

void TNcursesTerminal::setAttr(int a) {
    Writer& w = impl_->writer;
    if (w.attr == a)
        return;
    attr_t want = impl_->colorAttr[a];
    attr_t had = w.attr < 0 ? 0 : impl_->colorAttr[w.attr];
    bool fresh = w.attr < 0 || (had & ~want) != 0;  // an attribute must go off
    if (fresh) {
        emit(w.sgr0);
        w.acs = false;  // the plain attributes take the line set off too
        had = 0;
    }
    attr_t on = want & ~had;
    if (on & A_BOLD)
        emit(w.bold);
    if (on & A_DIM)
        emit(w.dim);
    if (on & A_UNDERLINE)
        emit(w.smul);
    if (on & A_REVERSE)
        emit(w.rev);
    if (colorMode_ != colorsMono) {
        short fg = impl_->colorFg[a], bg = impl_->colorBg[a];
        short hadFg = fresh ? -2 : impl_->colorFg[w.attr], hadBg = fresh ? -2 : impl_->colorBg[w.attr];
        bool setFg = hadFg != fg || hadFg < 0;  // from the terminal's own colours: both again
        bool setBg = hadBg != bg || hadBg < 0;
        if (fg < 0 || bg < 0) {
            // The terminal's own colours.
            emit(w.op);
        } else if (setFg && setBg && w.joinColours) {
            w.buf += "\033[" + sgrParams(w.setaf, fg) + ";" + sgrParams(w.setab, bg) + "m";
        } else {
            if (setFg && w.setaf)
                emit(tiparm(w.setaf, fg));
            if (setBg && w.setab)
                emit(tiparm(w.setab, bg));
        }
    }
    w.attr = a;
}

void TNcursesTerminal::putGlyph(TScreenCell cell) {
    Writer& w = impl_->writer;
    const Glyph& g = impl_->glyphs[cell & 0xFF];
    bool acs = (g.extra & A_ALTCHARSET) != 0;
    if (acs != w.acs) {
        emit(acs ? w.smacs : w.rmacs);
        w.acs = acs;
    }
    if (acs || (g.ch >= 0x20 && g.ch < 0x7F)) {
        w.buf += static_cast<char>(g.ch);
    } else {
        char mb[MB_LEN_MAX];
        std::mbstate_t st;
        std::memset(&st, 0, sizeof st);
        size_t n = std::wcrtomb(mb, g.ch, &st);
        if (n == static_cast<size_t>(-1))
            w.buf += '?';
        else
            w.buf.append(mb, n);
    }
}

void TNcursesTerminal::writeCells(int y, int x, int end, const TScreenCell* row) {
    Writer& w = impl_->writer;
    while (x < end) {
        if (y == rows_ - 1 && x == cols_ - 1 && w.lastCellScrolls)
            return;  // writing there would scroll the screen
        TScreenCell c = row[x];
        moveTo(x, y);
        int a = c >> 8;
        setAttr(a);
        // Blanks of one colour: erased in one sequence where that is shorter.
        int blanks = 0;
        if (w.ech && w.bce && colorMode_ != colorsMono && (impl_->colorAttr[a] & ~A_BOLD) == 0 &&
            (c & 0xFF) == ' ' && impl_->glyphs[static_cast<unsigned char>(' ')].extra == 0)
            while (x + blanks < end && row[x + blanks] == c)
                ++blanks;
        if (blanks > 1) {
            std::string erase = unpadded(tiparm(w.ech, blanks));
            size_t cost = erase.size() + (x + blanks < end && w.cuf ? unpadded(tiparm(w.cuf, blanks)).size() : 0);
            if (cost < static_cast<size_t>(blanks)) {
                w.buf += erase;
                x += blanks;
                continue;
            }
        }
        putGlyph(c);
        ++x;
        w.x = x < cols_ ? x : -1;  // past the last column the cursor waits for a wrap
    }
}

void TNcursesTerminal::writeRow(int y, const TScreenCell* row, TScreenCell* shownRow) {
    Writer& w = impl_->writer;
    int x = 0;
    while (x < cols_) {
        if (row[x] == shownRow[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < cols_ && row[end] != shownRow[end])
            ++end;
        // A short gap of the colour in use since the last run is written
        // again rather than moved over.
        if (w.y == y && w.x >= 0 && w.x < x && x - w.x <= 3 && !w.acs) {
            bool same = true;
            for (int g = w.x; g < x && same; ++g)
                same = (row[g] >> 8) == w.attr && impl_->glyphs[row[g] & 0xFF].extra == 0;
            if (same)
                writeCells(y, w.x, x, row);
        }
        writeCells(y, x, end, row);
        for (int i = x; i < end; ++i)
            shownRow[i] = row[i];
        x = end;
    }
}

void TNcursesTerminal::placeCursor(int x, int y, bool visible) {
    Writer& w = impl_->writer;
    if (visible)
        moveTo(x, y);
    if (w.cursorShown != (visible ? 1 : 0))
        emit(visible ? w.cnorm : w.civis);
    w.cursorShown = visible ? 1 : 0;
}

void TNcursesTerminal::sendWritten() {
    Writer& w = impl_->writer;
    if (!w.buf.empty())
        std::fwrite(w.buf.data(), 1, w.buf.size(), impl_->out);
    std::fflush(impl_->out);
    w.buf.clear();
}

void TNcursesTerminal::syncLibraryScreen() {
    // The library clears the screen (also taking it again after its own
    // end); nothing of ours is left on it.
    std::fflush(impl_->out);
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    forgetTerminalState();
}
