// The plugin's insertion-ordered map, against a plain model, on both sides of
// the size where it starts to index its entries.
#include "resources/plugin/ordered_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using com::qorv::plugin::res::OrderedMap;
using Map = OrderedMap<std::string, int>;

// What the map should hold: entries in insertion order.
struct Model {
    std::vector<std::pair<std::string, int>> entries;

    int* Find(const std::string& k) {
        for (auto& e : entries)
            if (e.first == k) return &e.second;
        return nullptr;
    }
};

void ExpectSame(const Map& m, const Model& model) {
    ASSERT_EQ(m.size(), model.entries.size());
    EXPECT_EQ(m.empty(), model.entries.empty());
    std::vector<std::pair<std::string, int>> walked(m.begin(), m.end());
    EXPECT_EQ(walked, model.entries);
    for (const auto& [k, v] : model.entries) {
        const int* found = m.find(k);
        ASSERT_NE(found, nullptr) << k;
        EXPECT_EQ(*found, v) << k;
        EXPECT_TRUE(m.contains(std::string_view(k))) << k;  // a view finds the string key
    }
    EXPECT_FALSE(m.contains(std::string("absent")));
}

TEST(OrderedMap, AgreesWithAModelSmallAndLarge) {
    // Sizes below, at and above the linear limit; each grows, replaces,
    // erases from the front, middle and back, then grows again.
    for (size_t n : {size_t{1}, size_t{3}, Map::kLinearMax, Map::kLinearMax + 1, size_t{40}}) {
        SCOPED_TRACE(n);
        Map m;
        Model model;
        ExpectSame(m, model);
        for (size_t i = 0; i < n; ++i) {
            std::string k = "key" + std::to_string(i);
            EXPECT_TRUE(m.insert(k, static_cast<int>(i)));
            model.entries.emplace_back(k, static_cast<int>(i));
        }
        EXPECT_FALSE(m.insert("key0", 99));  // present: nothing changes
        ExpectSame(m, model);

        m.set("key0", 7);  // replaced in place, keeps its position
        *model.Find("key0") = 7;
        m.set("new", 8);  // added at the end
        model.entries.emplace_back("new", 8);
        ExpectSame(m, model);

        for (std::string k : {std::string("key0"), "key" + std::to_string(n / 2), std::string("new")}) {
            bool present = model.Find(k) != nullptr;
            EXPECT_EQ(m.erase(k), present) << k;
            std::erase_if(model.entries, [&](const auto& e) { return e.first == k; });
        }
        EXPECT_FALSE(m.erase("absent"));
        ExpectSame(m, model);

        for (size_t i = 0; i < n; ++i) {
            std::string k = "more" + std::to_string(i);
            m.insert(k, -static_cast<int>(i));
            model.entries.emplace_back(k, -static_cast<int>(i));
        }
        ExpectSame(m, model);
        EXPECT_EQ(m.keys().size(), model.entries.size());

        m.clear();
        model.entries.clear();
        ExpectSame(m, model);
        EXPECT_TRUE(m.insert("again", 1));  // usable after clear
        EXPECT_EQ(*m.find("again"), 1);
    }
}

TEST(OrderedMap, ValuesStayPutAsTheMapGrowsAndMoves) {
    // Callers hold value pointers across inserts (the pool hands out records
    // while it grows), and the map is moved out of a factory.
    Map m;
    m.insert("first", 1);
    int* first = m.find("first");
    for (int i = 0; i < 100; ++i) m.insert("k" + std::to_string(i), i);
    EXPECT_EQ(first, m.find("first"));
    Map moved = std::move(m);
    EXPECT_EQ(first, moved.find("first"));
    EXPECT_EQ(*moved.find("k99"), 99);
}

TEST(OrderedMap, ReservedMapIndexesFromTheStart) {
    Map m;
    m.reserve(1000);
    for (int i = 0; i < 3; ++i) m.insert("k" + std::to_string(i), i);
    EXPECT_EQ(*m.find("k2"), 2);
    EXPECT_TRUE(m.erase("k1"));
    EXPECT_EQ(m.find("k1"), nullptr);
    EXPECT_EQ(m.size(), 2u);
}

}  // namespace
