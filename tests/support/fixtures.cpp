/*
 * Keeps expected texts as fixture files and compares them with what a test got. matchesFixture
 * gets the expected text through expectedFixture, which with VOREL_WRITE_FIXTURES set first
 * rewrites the file in the source tree, and then hands both texts to sameLines. sameLines splits
 * each text with linesOf and lists every differing line, quoted by shown. The fixture file is the
 * only shared state, and it is read again after any write.
 */
#include "tests/support/fixtures.h"

#include <cstdlib>
#include <vector>

#include "tests/support/files.h"

namespace {

// The text's lines; the part after the last "\n" is a line too (empty when
// the text ends with one), so the lines give the text back.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each pass takes the text up to the next newline, so "a\nb\n" gives "a", "b" and then the
    // empty last line.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The line in quotes, its control bytes as escapes.
std::string shown(const std::string& line) {
    const char hex[] = "0123456789abcdef";
    std::string text = "\"";
    for (unsigned char c : line) {
        if (c == '\r') text += "\\r";
        else if (c == '\t') text += "\\t";
        else if (c == '\\') text += "\\\\";
        else if (c < 0x20 || c == 0x7F) text += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else text += static_cast<char>(c);
    }
    return text + "\"";
}

}  // namespace

std::string fixturePath(const std::string& name) { return std::string(VOREL_SOURCE_DIR) + "/tests/" + name; }

std::string fixtureText(const std::string& name) { return filetest::readFile(fixturePath(name)); }

std::string expectedFixture(const std::string& name, const std::string& got) {
    const char* write = std::getenv("VOREL_WRITE_FIXTURES");
    // The file is written only when it differs, so an unchanged fixture stays untouched on disk.
    if (write && *write && fixtureText(name) != got) filetest::writeFile(fixturePath(name), got);
    // The file is read back after the write, so the comparison uses what the file holds.
    return fixtureText(name);
}

::testing::AssertionResult matchesFixture(const std::string& name, const std::string& got) {
    ::testing::AssertionResult same = sameLines(expectedFixture(name, got), got);
    if (same) return same;
    return ::testing::AssertionFailure() << "the fixture tests/" << name
                                         << " differs; VOREL_WRITE_FIXTURES=1 writes what the test got.\n"
                                         << same.message();
}

::testing::AssertionResult sameLines(const std::string& expected, const std::string& got) {
    if (expected == got) return ::testing::AssertionSuccess();
    const std::vector<std::string> want = linesOf(expected), have = linesOf(got);
    std::size_t differing = 0;
    std::string text;
    for (std::size_t n = 0; n < want.size() || n < have.size(); ++n) {
        bool inWant = n < want.size(), inHave = n < have.size();
        if (inWant && inHave && want[n] == have[n]) continue;
        ++differing;
        text += "line " + std::to_string(n + 1) + "\n";
        text += "  expected: " + (inWant ? shown(want[n]) : std::string("(no such line)")) + "\n";
        text += "  got:      " + (inHave ? shown(have[n]) : std::string("(no such line)")) + "\n";
    }
    return ::testing::AssertionFailure() << differing << (differing == 1 ? " line differs" : " lines differ")
                                         << ":\n" << text;
}
