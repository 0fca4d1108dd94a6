/*
 * Checks the base hooks: errorBox formats its message and passes it to an installed sink only when
 * its first argument asks for it, cutting it to 511 characters; boxText puts the reason first,
 * wraps it, and shortens long named lines in the middle; getSettingsData runs whatever hook is
 * installed. RecordingSink installs the sink for one test and removes it on destruction, so it
 * must be created before any errorBox call it should see.
 */
#include "base/hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct RecordingSink {
    std::vector<std::string> shown;
    RecordingSink() {
        setErrorBoxSink([this](const std::string& m) {
            shown.push_back(m);
            // Returning 10 lets the test see that errorBox passes the sink's result back.
            return 10;
        });
    }
    ~RecordingSink() { setErrorBoxSink(nullptr); }
};

TEST(ErrorBox, ShowsFormattedTextThroughTheSinkOnlyWhenAsked) {
    RecordingSink sink;
    EXPECT_EQ(errorBox(1, "Cannot open or create file %s in %s", "a.prf", "/tmp/"), 10);
    // With 0 nothing reaches the sink and errorBox returns 8 by itself.
    EXPECT_EQ(errorBox(0, "quiet %d", 42), 8);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0], "Cannot open or create file a.prf in /tmp/");
}

TEST(ErrorBox, CutsLongMessagesAt511Characters) {
    RecordingSink sink;
    std::string longName(2000, 'x');
    errorBox(1, "%s", longName.c_str());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0], std::string(511, 'x'));
}

// A box of the program's own says why first, wrapped between words, then
// each named thing on a line of its own; a path too long for a line keeps
// its start and its end.
TEST(BoxText, SaysWhyFirstThenEachNamedLineShortenedInItsMiddle) {
    // 1 + 40 + 1 + 58 = 100 characters.
    const std::string folder = "/" + std::string(40, 'a') + "/" + std::string(58, 'z');  // 100 characters
    struct Case {
        std::string why;
        std::vector<std::string> named;
        std::string text;
    };
    const Case cases[] = {
        {"Not saved: why.", {"File: p.prf", "Folder: /tmp"}, "Not saved: why.\n\nFile: p.prf\nFolder: /tmp"},
        {"The profile is not saved: a profile holding both \"[Location]\" and \"[Actions]\" cannot be read.",
         {"File: p.prf"},
         "The profile is not saved: a profile holding both \"[Location]\" and\n\"[Actions]\" cannot be "
         "read.\n\nFile: p.prf"},
        {"Why.", {"Folder: " + folder}, "Why.\n\nFolder: /" + std::string(24, 'a') + "..." + std::string(34, 'z')},
        {"Why.", {"Place: " + std::string(63, 'p')}, "Why.\n\nPlace: " + std::string(63, 'p')},
        {"Why: " + std::string(75, 'w') + " end.", {},
         "Why:\n" + std::string(70, 'w') + "\n" + std::string(5, 'w') + " end."},
    };
    for (const Case& c : cases) {
        const std::string text = boxText(c.why, c.named);
        EXPECT_EQ(text, c.text);
        // Checks every line of the text, including the last, against boxTextWidth.
        for (size_t at = 0, end; at <= text.size(); at = end + 1) {
            end = std::min(text.find('\n', at), text.size());
            EXPECT_LE(end - at, boxTextWidth) << text;
        }
    }
}

TEST(GetSettingsData, RunsTheInstalledHook) {
    int calls = 0;
    setGetSettingsDataHook([&] { ++calls; });
    getSettingsData();
    getSettingsData();
    setGetSettingsDataHook(nullptr);
    // After clearing the hook this third call runs nothing, so the count stays at 2.
    getSettingsData();
    EXPECT_EQ(calls, 2);
}

}  // namespace
