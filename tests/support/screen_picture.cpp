/*
 * Builds the picture row by row over the rectangle, giving each attribute byte a letter the first
 * time it is met.
 */
#include "tests/support/screen_picture.h"

#include <cstdio>
#include <map>

#include "tests/support/screen.h"

std::string screenPicture(const THeadlessTerminal& term, const TRect& r) {
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::map<uchar, char> letterOf;
    std::string legend;
    std::string text, attrs;
    for (int y = r.a.y; y < r.b.y; ++y) {
        for (int x = r.a.x; x < r.b.x; ++x) {
            uchar c = term.charAt(x, y);
            // Bytes below 0x20 show as "?", so the picture holds no control bytes.
            text += c < 0x20 ? std::string("?") : cellText(c);
            uchar a = term.attr(x, y);
            auto found = letterOf.find(a);
            if (found == letterOf.end()) {
                // After 52 distinct attributes the letters start over, so from then on one letter
                // can stand for two bytes.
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
