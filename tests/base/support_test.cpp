// The tests' own support says what differs at once: a text that is not its
// fixture shows each differing line by number, expected and got, as text; a
// screen test's wait that runs out fails with the screen row by row, and the
// test's next wait returns at once.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixtures.h"
#include "tests/support/tmux_session.h"

namespace {

TEST(FixtureLines, AMismatchShowsEachDifferingLineByNumberExpectedAndGotAsText) {
    struct {
        const char* what;
        std::string expected, got, message;
    } cases[] = {
        {"a changed row of a picture, a lost carriage return",
         "╔═ Scan ═╗\n║ [X] on ║\n╚════════╝\nKey=1\r\n",
         "╔═ Scan ═╗\n║ [ ] on ║\n╚════════╝\nKey=1\n",
         "2 lines differ:\n"
         "line 2\n  expected: \"║ [X] on ║\"\n  got:      \"║ [ ] on ║\"\n"
         "line 4\n  expected: \"Key=1\\r\"\n  got:      \"Key=1\"\n"},
        {"a line too few, the end of the text", "a\nb\n", "a\n",
         "2 lines differ:\n"
         "line 2\n  expected: \"b\"\n  got:      \"\"\n"
         "line 3\n  expected: \"\"\n  got:      (no such line)\n"},
        {"equal texts", "░ row\n", "░ row\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::AssertionResult same = sameLines(c.expected, c.got);
        EXPECT_EQ(bool(same), c.message.empty());
        EXPECT_EQ(same.message(), c.message);
    }
}

TEST(TmuxWait, AWaitThatRunsOutFailsWithTheScreenAsTextAndTheTestsNextWaitReturnsAtOnce) {
    if (!TmuxSession::installed()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t;
    ASSERT_TRUE(t.start("printf 'first row\\n╔═ Box ═╗\\n'; exec sleep 600", 40, 4));
    ASSERT_TRUE(t.waitForText("╔═ Box ═╗"));

    ::testing::TestPartResultArray failures;
    bool first = true, second = true;
    int looks = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        first = t.waitForText("never shown", std::chrono::milliseconds(200));
        second = t.waitFor(
            [&] {
                ++looks;
                return false;
            },
            std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(looks, 0) << "the second wait looked";
    ASSERT_EQ(failures.size(), 1);
    const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
    EXPECT_TRUE(failure.fatally_failed());
    const std::string message = failure.message();
    EXPECT_NE(message.find("\"never shown\""), std::string::npos) << message;
    EXPECT_NE(message.find(" 0|first row\n 1|╔═ Box ═╗\n 2|\n 3|\n"), std::string::npos) << message;
}

}  // namespace
