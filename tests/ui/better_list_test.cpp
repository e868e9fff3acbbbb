/*
 * Exercises BetterList from outside, through its methods and its open buffer and size fields. An
 * array given up by Trim or Release goes into a pool shared by lists of the same element type, so
 * several tests note an array's address and look for it in a later list. The fixture empties the
 * pools before a test, since leftovers would change which array comes next. The sort tests compare
 * against PlainSort, an unbounded reference, and the last test sets size to values the buffer
 * can't hold.
 */
#include "ui/better_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/errors.h"

namespace {

class BetterListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pools are static and separate per element type, so each type used in these tests
        // needs its own reset.
        BetterList<int>::ResetForTests();
        BetterList<std::string>::ResetForTests();
        BetterList<std::pair<int, int>>::ResetForTests();
    }
};

// Reads through the list's own iteration, so the result ends at size and leaves out stale slots
// further up the buffer.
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
    // Items 2 to 32 fill the first array; the 33rd finds it full, doubles it to 64 and lands at
    // index 32.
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
    // Trim moves the ten items to an array of exactly ten slots and pools the 32-array, which
    // frees the noted address for another list.
    a.Trim();
    EXPECT_EQ(a.buffer.size(), 10u);
    EXPECT_NE(a.buffer.data(), pooled);

    BetterList<int> b;
    // Add writes slot 0 alone. Slot 1 still holds what list a stored there, and indexing reaches
    // it although size is 1, so code that indexes must keep to size by itself.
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
    // Release pools the array and zeroes size, so the next Add gets the same address but starts
    // again at slot 0.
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
    // The list ends with 33 items: 7 in slot 0 and loop value i in slot i + 1, so slot 32 holds
    // 31. The last of these adds has to grow, and as its new array comes from the pool, the
    // 32-array it leaves is dropped, unlike in the growth of big.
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
    // A negative index appends as well and does not throw; InsertRange is stricter about its
    // position.
    list.Insert(-1, 5);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 5}));

    EXPECT_TRUE(list.Contains(3));
    EXPECT_EQ(list.IndexOf(4), 3);
    EXPECT_EQ(list.IndexOf(9), -1);
    // Remove takes a value, not an index: the list becomes {2, 3, 4, 5}, and RemoveAt(3) then
    // drops the 5.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(9));
    list.RemoveAt(list.size - 1);
    EXPECT_EQ(list[list.size], 0);  // the freed slot is cleared
    // Indexes outside the items are ignored without an exception, so the three items stay.
    list.RemoveAt(-1);
    list.RemoveAt(99);
    EXPECT_EQ(Items(list), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.Pop(), 4);
    EXPECT_EQ(list[2], 0);
    list.Clear();
    // Pop on an empty list returns the element type's default, which a caller can't tell from a
    // stored 0.
    EXPECT_EQ(list.Pop(), 0);
    EXPECT_EQ(list.buffer.size(), 32u);  // Clear keeps the buffer

    BetterList<std::string> empty;
    EXPECT_EQ(empty.Pop(), "");
    EXPECT_FALSE(empty.Contains(""));
    EXPECT_FALSE(empty.Remove(""));
    // Without a buffer there is no slot to refer to, so indexing throws, while the calls above
    // just report nothing found.
    EXPECT_THROW(empty[0], base::ArgumentOutOfRangeException);
}

TEST_F(BetterListTest, InsertRangeChecksBothRanges) {
    BetterList<int> list;
    list.Add(1);
    list.Add(5);
    const std::vector<int> src = {9, 2, 3, 4};
    // The arguments are the position in the list, the offset in the source, the source and the
    // count: 9 is skipped, and 2, 3, 4 go between 1 and 5.
    list.InsertRange(1, 1, src, 3);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 5}));

    list.InsertRange(0, 0, nullptr, 3);  // no collection: nothing
    list.InsertRange(0, src, 0);         // nothing to copy
    EXPECT_THROW(list.InsertRange(6, src, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(list.InsertRange(-1, src, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(list.InsertRange(0, -1, src, 1), base::ArgumentOutOfRangeException);
    // The source range is checked before anything moves.
    EXPECT_THROW(list.InsertRange(0, 3, src, 4), base::ArgumentOutOfRangeException);
    // Offset 3 of a four-item source leaves one item, not the four asked for. The unchanged
    // contents show that the refused calls shifted nothing.
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 5}));

    // The vector passed in is the one being shifted, so the copy must still yield the old first
    // two items, 1 and 2, ahead of the original five.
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
    // This overload does not follow the doubling rule for a full list: 32 + 3 gives 35 slots with
    // no slack, so the next Add has to grow again.
    full.AddRange(source);
    EXPECT_EQ(full.buffer.size(), 35u);  // resized to exactly what is needed
    EXPECT_EQ(full[34], 2);

    // Source and target are one object, so the count must be the size before growth: slots 0 to 34
    // are copied to 35 to 69, and the last 2 comes from slot 34.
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
    // Neither a write through the list nor giving up its array may reach the vector handed out
    // earlier.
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
    // With size 0 there is nothing to keep, so Trim pools the whole array and leaves the list
    // without a buffer.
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
    // The second number is the input position and the comparer ignores it, so a sort that
    // reordered equal first numbers would show up in the result.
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
    // A range-for evaluates end() once, so the iterator comparison itself has to look at the
    // list's size. Lowering it to 3 at the second item still lets 3 through and stops before 4.
    for (int v : list) {
        seen.push_back(v);
        if (v == 2) list.size = 3;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

namespace {

// The sort as plainly written, with no bound: what a consistent comparer must
// still get.
void PlainSort(std::vector<int>& items, const std::function<int(const int&, const int&)>& comparer) {
    const int size = static_cast<int>(items.size());
    // Each pass swaps neighbours that are out of order, and starts near the previous pass's first
    // swap because the items ahead of it are already ordered.
    int start = 0;
    for (;;) {
        bool changed = false;
        int next = start;
        for (int i = start; i < size - 1; ++i) {
            if (comparer(items[static_cast<size_t>(i)], items[static_cast<size_t>(i + 1)]) > 0) {
                std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(i + 1)]);
                changed = true;
            } else if (!changed) {
                // Until the first swap next trails i by one, so a first swap at k leaves it at k -
                // 2, or 0. For {1, 2, 3, 5, 4} the swap is at 3 and the next pass starts at 1,
                // early enough for the smaller item to move further down.
                next = i == 0 ? 0 : i - 1;
            }
        }
        // A pass without swaps is the sole exit, so a comparer that puts equal items out of order,
        // as for {7, 7}, would keep this loop running.
        if (!changed) break;
        start = next;
    }
}

}  // namespace

TEST_F(BetterListTest, SortWithAnInconsistentComparerEnds) {
    struct Case {
        const char* name;
        std::vector<int> items;
        std::function<int(const int&, const int&)> comparer;
    };
    const auto afterWhenNotLess = [](const int& a, const int& b) { return a >= b ? 1 : -1; };
    const std::vector<Case> cases = {
        {"equal pair, >= says after", {7, 7}, afterWhenNotLess},
        {"duplicates among others", {3, 1, 2, 2, 5, 1}, afterWhenNotLess},
        {"always after", {1, 2, 3, 4}, [](const int&, const int&) { return 1; }},
        {"one item still fine", {4}, [](const int&, const int&) { return 1; }},
    };
    for (const Case& c : cases) {
        BetterList<int> list;
        for (int v : c.items) list.Add(v);
        // The exception is allowed but not required here; what counts is that Sort returns and
        // that the list still holds the same items in some order.
        try {
            list.Sort(c.comparer);
        } catch (const base::InvalidOperationException&) {
        }
        std::vector<int> kept = Items(list);
        std::vector<int> expected = c.items;
        std::sort(kept.begin(), kept.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << c.name;  // nothing lost or duplicated
    }
    BetterList<int> pair;
    pair.Add(7);
    pair.Add(7);
    EXPECT_THROW(pair.Sort(afterWhenNotLess), base::InvalidOperationException);
}

TEST_F(BetterListTest, SortWithAConsistentComparerIsThePlainAlgorithm) {
    const auto ascending = [](const int& a, const int& b) { return a - b; };
    const auto byTens = [](const int& a, const int& b) { return a / 10 - b / 10; };  // many ties
    std::vector<std::vector<int>> inputs;
    std::vector<int> reversed;  // the most swaps there can be: every pair out of order
    // These 300 falling values need 300 * 299 / 2 = 44850 neighbour swaps, so the bound inside
    // Sort has to leave room for that many.
    for (int i = 300; i > 0; --i) reversed.push_back(i);
    inputs.push_back(reversed);
    std::mt19937 rng(5);
    for (int t = 0; t < 40; ++t) {
        std::vector<int> v(std::uniform_int_distribution<size_t>(0, 120)(rng));
        for (int& x : v) x = std::uniform_int_distribution<int>(0, 60)(rng);
        inputs.push_back(v);
    }
    for (const auto& comparer : {std::function<int(const int&, const int&)>(ascending),
                                 std::function<int(const int&, const int&)>(byTens)}) {
        for (const std::vector<int>& input : inputs) {
            std::vector<int> expected = input;
            PlainSort(expected, comparer);
            BetterList<int> list;
            for (int v : input) list.Add(v);
            // Ties under byTens, such as 12 and 17, remain distinguishable, so matching PlainSort
            // also checks their order. A bound set too low would surface here as an exception.
            ASSERT_NO_THROW(list.Sort(comparer));
            EXPECT_EQ(Items(list), expected);
        }
    }
}

TEST_F(BetterListTest, ASizeOutsideTheBufferIsAnError) {
    struct Op {
        const char* name;
        std::function<void(BetterList<int>&)> run;
    };
    const std::vector<int> three = {1, 2, 3};
    // A valid list that serves as source in one operation and as target in another; the refused
    // calls must leave it usable for the next bad size.
    BetterList<int> good;
    good.Add(9);
    const std::vector<Op> ops = {
        {"Add", [](BetterList<int>& l) { l.Add(1); }},
        {"Insert", [](BetterList<int>& l) { l.Insert(0, 1); }},
        {"AddRange of an array", [&](BetterList<int>& l) { l.AddRange(three, 3); }},
        {"AddRange of a list", [&](BetterList<int>& l) { l.AddRange(good); }},
        {"AddRange from it", [&](BetterList<int>& l) { good.AddRange(l); }},
        {"InsertRange", [&](BetterList<int>& l) { l.InsertRange(0, three, 3); }},
        {"Contains", [](BetterList<int>& l) { l.Contains(5); }},
        {"IndexOf", [](BetterList<int>& l) { l.IndexOf(5); }},
        {"Remove", [](BetterList<int>& l) { l.Remove(5); }},
        {"RemoveAt", [](BetterList<int>& l) { l.RemoveAt(0); }},
        {"Pop", [](BetterList<int>& l) { l.Pop(); }},
        {"Trim", [](BetterList<int>& l) { l.Trim(); }},
        {"ToArray", [](BetterList<int>& l) { l.ToArray(); }},
        {"Sort", [](BetterList<int>& l) { l.Sort([](const int& a, const int& b) { return a - b; }); }},
        {"enumeration", [](BetterList<int>& l) { for (int v : l) (void)v; }},
    };
    // 33 is one past the 32-slot array. INT_MIN catches arithmetic such as size - 1, which would
    // overflow if done before the check.
    for (const int badSize : {33, 40, -1, INT_MIN}) {
        for (const Op& op : ops) {
            BetterList<int> list;
            list.Add(1);  // a 32-array
            list.size = badSize;
            // Negative sizes read nothing while enumerating; nothing to check there.
            if (badSize < 0 && std::string(op.name) == "enumeration") continue;
            EXPECT_THROW(op.run(list), base::InvalidOperationException) << op.name << " with size " << badSize;
            EXPECT_EQ(list.buffer.size(), 32u) << op.name;  // nothing happened
        }
    }
    // Without a buffer, growing with a size of 3 would copy from nothing.
    BetterList<int> none;
    none.size = 3;
    EXPECT_THROW(none.Add(1), base::InvalidOperationException);
    EXPECT_FALSE(none.Contains(1));  // no buffer: false, as always
    EXPECT_EQ(none.Pop(), 0);
    // Clear puts size back to 0, which makes the list usable again after the bad value.
    none.Clear();
    none.Add(1);
    EXPECT_EQ(Items(none), std::vector<int>{1});
}
