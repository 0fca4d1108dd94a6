// Collections: positional store, sorted insertion and search, ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tv/collect.h"

namespace {

char* dupStr(const char* s) {
    char* p = new char[std::strlen(s) + 1];
    std::strcpy(p, s);
    return p;
}

class RecordingCollection : public TCollection {
public:
    RecordingCollection(ccIndex aLimit, ccIndex aDelta) : TNSCollection(aLimit, aDelta), TCollection(aLimit, aDelta) {}
    void error(ccIndex code, ccIndex info) override { errors.push_back({code, info}); }
    std::vector<std::pair<ccIndex, ccIndex>> errors;
};

std::vector<std::string> contents(TNSCollection& c) {
    std::vector<std::string> out;
    for (ccIndex i = 0; i < c.getCount(); ++i)
        out.push_back(static_cast<const char*>(c.at(i)));
    return out;
}

}  // namespace

// Inserting and removing at random places across many blocks keeps the same
// order as a plain vector, and every index finds its item.
TEST(Collection, RandomEditsMatchAVector) {
    RecordingCollection c(5, 5);
    c.shouldDelete = False;
    std::vector<void*> ref;
    std::mt19937 rng(7);
    static char pool[1];
    for (int step = 0; step < 20000; ++step) {
        const bool removing = !ref.empty() && rng() % 3 == 0;
        if (removing) {
            ccIndex i = rng() % ref.size();
            c.atRemove(i);
            ref.erase(ref.begin() + i);
        } else {
            ccIndex i = rng() % (ref.size() + 1);
            void* p = pool + step;  // distinct pointer values, never dereferenced
            c.atInsert(i, p);
            ref.insert(ref.begin() + i, p);
        }
    }
    ASSERT_EQ(c.getCount(), (ccIndex)ref.size());
    for (size_t i = 0; i < ref.size(); ++i)
        ASSERT_EQ(c.at(i), ref[i]) << i;
    for (size_t i = 0; i < ref.size(); i += 97)
        ASSERT_EQ(c.indexOf(ref[i]), (ccIndex)i);
    EXPECT_TRUE(c.errors.empty());
}

TEST(Collection, BadIndexIsReportedAndChangesNothing) {
    RecordingCollection c(5, 5);
    c.shouldDelete = False;
    static char a, b;
    c.insert(&a);
    EXPECT_EQ(c.at(1), nullptr);
    EXPECT_EQ(c.at(-1), nullptr);
    c.atRemove(3);
    c.atInsert(5, &b);
    c.atPut(1, &b);
    EXPECT_EQ(c.getCount(), 1);
    EXPECT_EQ(c.at(0), &a);
    ASSERT_EQ(c.errors.size(), 5u);
    EXPECT_EQ(c.errors[0].first, coIndexError);
    EXPECT_EQ(c.indexOf(&b), ccNotFound);
}

TEST(Collection, FixedSizeCollectionRefusesWhenFull) {
    RecordingCollection c(2, 0);
    c.shouldDelete = False;
    static char a, b, d;
    c.insert(&a);
    c.insert(&b);
    c.insert(&d);
    EXPECT_EQ(c.getCount(), 2);
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_EQ(c.errors[0].first, coOverflow);
}

TEST(Collection, FirstThatLastThatForEachAndPack) {
    RecordingCollection c(5, 5);
    c.shouldDelete = False;
    static int v[6] = {1, 2, 3, 4, 5, 6};
    for (int& x : v)
        c.insert(&x);
    auto even = [](void* p, void*) -> Boolean { return *static_cast<int*>(p) % 2 == 0; };
    EXPECT_EQ(c.firstThat(even, nullptr), &v[1]);
    EXPECT_EQ(c.lastThat(even, nullptr), &v[5]);
    int sum = 0;
    c.forEach([](void* p, void* s) { *static_cast<int*>(s) += *static_cast<int*>(p); }, &sum);
    EXPECT_EQ(sum, 21);
    c.atPut(2, nullptr);
    c.atPut(4, nullptr);
    c.pack();
    ASSERT_EQ(c.getCount(), 4);
    EXPECT_EQ(c.at(2), &v[3]);
}

// Strings inserted in any order come out sorted byte by byte (bytes above 127
// after ASCII, upper case before lower case); an equal string is refused.
TEST(SortedCollection, InsertsInOrderAndRefusesDuplicates) {
    TStringCollection c(5, 5);
    const char* in[] = {"pear", "Apple", "\xc1\xc2", "apple", "[x]", "*", "banana", "?"};
    for (const char* s : in)
        c.insert(dupStr(s));
    std::vector<std::string> want = {"*", "?", "Apple", "[x]", "apple", "banana", "pear", "\xc1\xc2"};
    EXPECT_EQ(contents(c), want);

    char* again = dupStr("banana");
    ccIndex at = c.insert(again);
    EXPECT_EQ(at, 5);
    EXPECT_NE(c.at(at), again);  // refused: the caller still owns it
    EXPECT_EQ(c.getCount(), 8);
    delete[] again;

    ccIndex i = -1;
    EXPECT_TRUE(c.search(const_cast<char*>("apple"), i));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(c.search(const_cast<char*>("b"), i));
    EXPECT_EQ(i, 5);  // where it would go
    EXPECT_FALSE(c.search(const_cast<char*>("zzz"), i));
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(c.search(const_cast<char*>("\xff"), i));
    EXPECT_EQ(i, 8);
    EXPECT_EQ(c.indexOf(c.at(6)), 6);
}

TEST(SortedCollection, DuplicatesAllowedWhenAsked) {
    TStringCollection c(5, 5);
    c.duplicates = True;
    c.insert(dupStr("b"));
    c.insert(dupStr("a"));
    char* second = dupStr("b");
    c.insert(second);
    EXPECT_EQ(contents(c), (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(c.indexOf(second), c.indexOf(second));
    EXPECT_EQ(c.at(c.indexOf(second)), second);
}

// Many random strings across many blocks: sorted, each found where it is.
TEST(SortedCollection, LargeRandomInsertStaysSortedAndSearchable) {
    TStringCollection c(5, 5);
    std::mt19937 rng(3);
    std::vector<std::string> ref;
    for (int k = 0; k < 20000; ++k) {
        std::string s = std::to_string(rng() % 50000);
        char* p = dupStr(s.c_str());
        if (c.at(c.insert(p)) != p)
            delete[] p;  // refused: an equal string is held
        ref.push_back(s);
    }
    std::sort(ref.begin(), ref.end());
    ref.erase(std::unique(ref.begin(), ref.end()), ref.end());
    ASSERT_EQ(contents(c), ref);
    for (size_t k = 0; k < ref.size(); k += 101) {
        ccIndex i = -1;
        ASSERT_TRUE(c.search(const_cast<char*>(ref[k].c_str()), i));
        ASSERT_EQ(i, (ccIndex)k);
    }
}

// Freeing: atFree and free release one item, shutDown all of them and the
// collection stays usable (the sanitizer build checks nothing leaks).
TEST(SortedCollection, FreesItsItems) {
    TStringCollection c(5, 5);
    for (const char* s : {"c", "a", "b", "d"})
        c.insert(dupStr(s));
    c.atFree(0);
    c.free(c.at(0));
    EXPECT_EQ(contents(c), (std::vector<std::string>{"c", "d"}));
    c.shutDown();
    EXPECT_EQ(c.getCount(), 0);
    c.insert(dupStr("e"));
    EXPECT_EQ(c.getCount(), 1);
}
