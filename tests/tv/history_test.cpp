// The program-wide history store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tv/history.h"

namespace {

std::vector<std::string> entries(uchar id) {
    std::vector<std::string> out;
    for (int i = 0; i < historyCount(id); ++i)
        out.push_back(historyStr(id, i));
    return out;
}

struct HistoryStore : ::testing::Test {
    void SetUp() override { clearHistory(); saved = historySize; }
    void TearDown() override { clearHistory(); historySize = saved; }
    ushort saved = 0;
};

}  // namespace

TEST_F(HistoryStore, NewestFirstPerIdWithoutRepeats) {
    historyAdd(100, "a.prf");
    historyAdd(101, "b.prf");
    historyAdd(100, "c.prf");
    historyAdd(100, "a.prf");  // moves to the front
    historyAdd(100, "");       // not kept
    historyAdd(102, "/tmp/[x]*?\xc1");
    EXPECT_EQ(entries(100), (std::vector<std::string>{"a.prf", "c.prf"}));
    EXPECT_EQ(entries(101), (std::vector<std::string>{"b.prf"}));
    EXPECT_EQ(entries(102), (std::vector<std::string>{"/tmp/[x]*?\xc1"}));
    EXPECT_EQ(historyCount(7), 0);
    EXPECT_EQ(historyStr(100, 2), nullptr);
    EXPECT_EQ(historyStr(100, -1), nullptr);
}

// The store keeps at most historySize bytes: the oldest entries of any id go
// first, and a text longer than the whole store is not kept.
TEST_F(HistoryStore, BoundedByItsSize) {
    historySize = 64;
    historyAdd(1, std::string(20, 'a').c_str());  // 23 bytes each
    historyAdd(2, std::string(20, 'b').c_str());
    historyAdd(1, std::string(20, 'c').c_str());  // 69 > 64: the oldest goes
    EXPECT_EQ(entries(1), (std::vector<std::string>{std::string(20, 'c')}));
    EXPECT_EQ(historyCount(2), 1);
    historyAdd(1, std::string(4095, 'x').c_str());
    EXPECT_EQ(historyCount(1), 1);
    EXPECT_EQ(historyCount(2), 1);
    for (int i = 0; i < 10000; ++i)
        historyAdd(3, std::to_string(i).c_str());
    EXPECT_LE(historyCount(3), 64 / 4);
    EXPECT_STREQ(historyStr(3, 0), "9999");
}
