#include "ui/better_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/base/errors.h"

namespace {

class BetterListTest : public ::testing::Test {
protected:
    void SetUp() override {
        BetterList<int>::ResetForTests();
        BetterList<std::string>::ResetForTests();
        BetterList<std::pair<int, int>>::ResetForTests();
    }
};

std::vector<int> Items(BetterList<int>& list) {
    std::vector<int> out;
    for (int v : list) out.push_back(v);
    return out;
}

}  // namespace

TEST_F(BetterListTest, GrowthFollowsTheDoublingRule) {
    BetterList<int> list;
    EXPECT_TRUE(list.buffer.empty());
    list.Add(1);
    EXPECT_EQ(list.buffer.size(), 32u);
    for (int i = 2; i <= 33; ++i) list.Add(i);
    EXPECT_EQ(list.buffer.size(), 64u);
    EXPECT_EQ(list.size, 33);
    EXPECT_EQ(list[32], 33);

    BetterList<int> ranged;
    std::vector<int> hundred(100);
    for (int i = 0; i < 100; ++i) hundred[static_cast<size_t>(i)] = i;
    ranged.AddRange(hundred, 100);
    EXPECT_EQ(ranged.buffer.size(), 192u);  // 100 -> 96, doubled
    EXPECT_EQ(ranged.size, 100);
    EXPECT_EQ(ranged[99], 99);
}

TEST_F(BetterListTest, TrimmedArraysServeTheNextList) {
    BetterList<int> a;
    for (int i = 0; i < 10; ++i) a.Add(i);
    const int* pooled = a.buffer.data();
    a.Trim();
    EXPECT_EQ(a.buffer.size(), 10u);
    EXPECT_NE(a.buffer.data(), pooled);

    BetterList<int> b;
    b.Add(42);
    EXPECT_EQ(b.buffer.data(), pooled);  // the 32-array from the pool
    EXPECT_EQ(b.buffer.size(), 32u);
    EXPECT_EQ(b[1], 1);  // recycled arrays keep their old contents

    // Pools are per element type.
    BetterList<std::string> s;
    s.Add("x");
    EXPECT_EQ(s.buffer.size(), 32u);
}

TEST_F(BetterListTest, ReleaseThenAddReusesTheArray) {
    BetterList<int> list;
    list.Add(1);
    const int* first = list.buffer.data();
    list.Release();
    EXPECT_TRUE(list.buffer.empty());
    EXPECT_EQ(list.size, 0);
    list.Add(2);
    EXPECT_EQ(list.buffer.data(), first);
    EXPECT_EQ(Items(list), std::vector<int>{2});
}

TEST_F(BetterListTest, GrowthFromAPoolDropsThePreviousBuffer) {
    BetterList<int> big;
    for (int i = 0; i < 40; ++i) big.Add(i);  // 32 -> 64: the 32-array is pooled
    big.Release();                            // the 64-array is pooled

    BetterList<int> list;
    list.Add(7);  // takes the pooled 32-array
    for (int i = 0; i < 32; ++i) list.Add(i);  // takes the pooled 64-array
    EXPECT_EQ(list.buffer.size(), 64u);
    BetterList<int> other;
    other.Add(1);  // nothing pooled of length >= 32 is left: a fresh array
    EXPECT_EQ(other.buffer.size(), 32u);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[32], 31);
}

TEST_F(BetterListTest, InsertAndRemove) {
    BetterList<int> list;
    list.Add(1);
    list.Add(3);
    list.Insert(1, 2);
    list.Insert(5, 4);  // past the end: appended
    list.Insert(-1, 5);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 5}));

    EXPECT_TRUE(list.Contains(3));
    EXPECT_EQ(list.IndexOf(4), 3);
    EXPECT_EQ(list.IndexOf(9), -1);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(9));
    list.RemoveAt(list.size - 1);
    EXPECT_EQ(list[list.size], 0);  // the freed slot is cleared
    list.RemoveAt(-1);
    list.RemoveAt(99);
    EXPECT_EQ(Items(list), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.Pop(), 4);
    EXPECT_EQ(list[2], 0);
    list.Clear();
    EXPECT_EQ(list.Pop(), 0);
    EXPECT_EQ(list.buffer.size(), 32u);  // Clear keeps the buffer

    BetterList<std::string> empty;
    EXPECT_EQ(empty.Pop(), "");
    EXPECT_FALSE(empty.Contains(""));
    EXPECT_FALSE(empty.Remove(""));
    EXPECT_THROW(empty[0], base::ArgumentOutOfRangeException);
}

TEST_F(BetterListTest, InsertRangeChecksBothRanges) {
    BetterList<int> list;
    list.Add(1);
    list.Add(5);
    const std::vector<int> src = {9, 2, 3, 4};
    list.InsertRange(1, 1, src, 3);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 5}));

    list.InsertRange(0, 0, nullptr, 3);  // no collection: nothing
    list.InsertRange(0, src, 0);         // nothing to copy
    EXPECT_THROW(list.InsertRange(6, src, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(list.InsertRange(-1, src, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(list.InsertRange(0, -1, src, 1), base::ArgumentOutOfRangeException);
    // The source range is checked before anything moves.
    EXPECT_THROW(list.InsertRange(0, 3, src, 4), base::ArgumentOutOfRangeException);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 5}));

    list.InsertRange(0, list.buffer, 2);  // from its own buffer
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 1, 2, 3, 4, 5}));
}

TEST_F(BetterListTest, AddRangeOfAListGrowsAnEmptyList) {
    BetterList<int> source;
    for (int i = 0; i < 3; ++i) source.Add(i);
    BetterList<int> empty;
    empty.AddRange(source);
    EXPECT_EQ(Items(empty), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(empty.buffer.size(), 32u);

    BetterList<int> full;
    for (int i = 0; i < 32; ++i) full.Add(i);
    full.AddRange(source);
    EXPECT_EQ(full.buffer.size(), 35u);  // resized to exactly what is needed
    EXPECT_EQ(full[34], 2);

    full.AddRange(full);  // itself
    EXPECT_EQ(full.size, 70);
    EXPECT_EQ(full[69], 2);
}

TEST_F(BetterListTest, ToArrayReturnsACopy) {
    BetterList<int> list;
    EXPECT_TRUE(list.ToArray().empty());
    list.Add(1);
    list.Add(2);
    std::vector<int> held = list.ToArray();
    EXPECT_EQ(held, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.buffer.size(), 2u);  // trimmed
    list[0] = 99;
    list.Release();
    BetterList<int> other;
    other.Add(5);
    EXPECT_EQ(held, (std::vector<int>{1, 2}));
}

TEST_F(BetterListTest, TrimOfAnEmptyListPoolsTheBuffer) {
    BetterList<int> list;
    list.Add(1);
    const int* array = list.buffer.data();
    list.Clear();
    list.Trim();
    EXPECT_TRUE(list.buffer.empty());
    BetterList<int> next;
    next.Add(1);
    EXPECT_EQ(next.buffer.data(), array);
}

TEST_F(BetterListTest, SortIsAscendingAndStable) {
    BetterList<int> list;
    for (int v : {3, 1, 2}) list.Add(v);
    list.Sort([](const int& a, const int& b) { return a - b; });
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));

    BetterList<std::pair<int, int>> pairs;
    const std::vector<std::pair<int, int>> input = {{2, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 4}, {2, 5}, {0, 6}, {1, 7}};
    for (const auto& p : input) pairs.Add(p);
    pairs.Sort([](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first - b.first; });
    const std::vector<std::pair<int, int>> expected = {{0, 3}, {0, 6}, {1, 1}, {1, 4}, {1, 7}, {2, 0}, {2, 2}, {2, 5}};
    EXPECT_EQ(pairs.ToArray(), expected);

    BetterList<int> none;
    none.Sort([](const int& a, const int& b) { return a - b; });
    EXPECT_EQ(none.size, 0);
}

TEST_F(BetterListTest, EnumerationReadsSizeAtEachStep) {
    BetterList<int> list;
    for (int v : {1, 2, 3, 4}) list.Add(v);
    std::vector<int> seen;
    for (int v : list) {
        seen.push_back(v);
        if (v == 2) list.size = 3;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}
