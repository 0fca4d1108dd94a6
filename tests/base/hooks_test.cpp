#include "base/hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingSink {
    std::vector<std::string> shown;
    RecordingSink() {
        setErrorBoxSink([this](const std::string& m) {
            shown.push_back(m);
            return 10;
        });
    }
    ~RecordingSink() { setErrorBoxSink(nullptr); }
};

TEST(ErrorBox, ShowsFormattedTextThroughTheSinkOnlyWhenAsked) {
    RecordingSink sink;
    EXPECT_EQ(errorBox(1, "Cannot open or create file %s in %s", "a.prf", "/tmp/"), 10);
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

TEST(GetSettingsData, RunsTheInstalledHook) {
    int calls = 0;
    setGetSettingsDataHook([&] { ++calls; });
    getSettingsData();
    getSettingsData();
    setGetSettingsDataHook(nullptr);
    getSettingsData();
    EXPECT_EQ(calls, 2);
}

}  // namespace
