#include "tests/support/screen_picture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tv/ncterm.h"

namespace {

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::string fixturePath(const std::string& name) {
    return std::string(VOREL_SOURCE_DIR) + "/tests/app/fixtures/" + name + ".txt";
}

}  // namespace

std::string cellText(uchar c) {
    std::string s;
    appendUtf8(s, c < 0x80 ? c : TNcursesTerminal::koi8ToUnicode(c));
    return s;
}

std::string screenPicture(const THeadlessTerminal& term, const TRect& r) {
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::map<uchar, char> letterOf;
    std::string legend;
    std::string text, attrs;
    for (int y = r.a.y; y < r.b.y; ++y) {
        for (int x = r.a.x; x < r.b.x; ++x) {
            uchar c = term.charAt(x, y);
            text += c < 0x20 ? std::string("?") : cellText(c);
            uchar a = term.attr(x, y);
            auto found = letterOf.find(a);
            if (found == letterOf.end()) {
                char letter = letters[letterOf.size() % (sizeof letters - 1)];
                found = letterOf.emplace(a, letter).first;
                char entry[8];
                std::snprintf(entry, sizeof entry, " %c=%02x", letter, a);
                legend += entry;
            }
            attrs += found->second;
        }
        text += '\n';
        attrs += '\n';
    }
    return text + "attributes:" + legend + "\n" + attrs;
}

std::string fixtureText(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string expectedPicture(const std::string& name, const std::string& picture) {
    if (std::getenv("VOREL_WRITE_FIXTURES")) std::ofstream(fixturePath(name), std::ios::binary) << picture;
    return fixtureText(name);
}
