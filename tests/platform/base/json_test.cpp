#include "platform/base/json.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/base/errors.h"

namespace base {
namespace {

TEST(JsonTest, ParseAndReportPosition) {
    const Json j = ParseJson(R"({"a": [1, 2.5, "é"], "b": null})");
    EXPECT_EQ(j["a"][2].get<std::string>(), "é");
    try {
        ParseJson(R"({"a": 1,})");
        ADD_FAILURE() << "accepted";
    } catch (const FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("byte 9"), std::string::npos) << e.what();
    }
    // Every fault of the text is a FormatException, whichever stage of the
    // parser finds it (a number out of range is not a syntax error there).
    for (const char* bad : {"", "\"\xff\"", "1e400", "-1e400", "[1, 2e999]", "{\"a\": 1E+400}", "[1] x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseJson(bad), FormatException);
        EXPECT_THROW(ParseOrderedJson(bad), FormatException);
    }
    EXPECT_EQ(ParseJson("1e308").get<double>(), 1e308);
}

TEST(JsonTest, OrderedParseKeepsTextOrderAndDeepNestingIsSafe) {
    const OrderedJson o = ParseOrderedJson(R"({"b": 1, "a": {"z": [true], "y": null}})");
    std::string keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys += it.key();
    EXPECT_EQ(keys, "ba");
    EXPECT_EQ(ToJson(o), ParseJson(R"({"a": {"y": null, "z": [true]}, "b": 1})"));
    EXPECT_THROW(ParseOrderedJson("{\"a\":}"), FormatException);

    // The parser and the destructor do not recurse: far more levels than a
    // recursive walk could take on the stack are fine.
    const size_t depth = 100'000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_TRUE(ParseJson(deep).is_array());
    EXPECT_TRUE(ParseOrderedJson(deep).is_array());
    // Conversion does recurse, so it is bounded.
    EXPECT_THROW(ToJson(ParseOrderedJson(deep)), FormatException);
    EXPECT_THROW(ToJson(ParseOrderedJson("[[[1]]]"), 2), FormatException);
    EXPECT_EQ(ToJson(ParseOrderedJson("[[1]]"), 2), ParseJson("[[1]]"));
}

// The library's own ordered object, searched linearly: the behaviour to keep.
using Reference = nlohmann::ordered_json;

template <class J>
std::string MemberText(const J& j) {
    std::string out;
    for (auto it = j.begin(); it != j.end(); ++it) out += it.key() + "=" + it.value().dump() + ";";
    return out;
}

// `n` members k0..k(n-1), every third one repeated later with a new value.
std::string ObjectText(size_t n) {
    std::string text = "{";
    for (size_t i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    for (size_t i = 0; i < n; i += 3) text += ",\"k" + std::to_string(i) + "\":\"again" + std::to_string(i) + "\"";
    return text + "}";
}

TEST(JsonTest, OrderedObjectsOfAnySizeBehaveAsTheLinearOrderedMap) {
    const size_t index = IndexedOrderedMap<std::string, int>::kIndexFrom;
    for (size_t n : {size_t{0}, size_t{1}, index - 1, index, index + 1, size_t{5000}}) {
        SCOPED_TRACE(n);
        const std::string text = ObjectText(n);
        OrderedJson ours = ParseOrderedJson(text);
        Reference ref = Reference::parse(text);
        ASSERT_EQ(MemberText(ours), MemberText(ref));  // order of first appearance, last value
        ASSERT_EQ(ours.size(), n);

        // Lookups by every kind of key, hits and misses.
        for (size_t i : {size_t{0}, n / 2, n ? n - 1 : 0, n, n + 7}) {
            const std::string key = "k" + std::to_string(i);
            SCOPED_TRACE(key);
            EXPECT_EQ(ours.contains(key), ref.contains(key));
            EXPECT_EQ(ours.count(std::string_view(key)), ref.count(std::string_view(key)));
            EXPECT_EQ(ours.find(key.c_str()) == ours.end(), ref.find(key.c_str()) == ref.end());
            if (ref.contains(key)) {
                EXPECT_EQ(ours.at(key).dump(), ref.at(key).dump());
                EXPECT_EQ(std::as_const(ours)[key].dump(), std::as_const(ref)[key].dump());
                EXPECT_EQ(ours.find(key).key(), key);
            } else {
                EXPECT_THROW(ours.at(key), nlohmann::json::out_of_range);
            }
        }

        // Changes: a new key goes last, an old one keeps its place, erasing
        // shifts the rest, and every later lookup still finds the right member.
        auto change = [n](auto& j) {
            j["new"] = 1;
            j["k0"] = "changed";
            j.erase("k1");
            j.erase("missing");
            j.emplace("k2", "ignored");  // present: not replaced
            j.emplace("late", true);
            if (n > 4) j.erase(std::next(j.begin(), 2), std::next(j.begin(), 4));
        };
        change(ours);
        change(ref);
        EXPECT_EQ(MemberText(ours), MemberText(ref));
        for (size_t i = 0; i < std::min<size_t>(n + 2, 64); ++i) {
            const std::string key = "k" + std::to_string(i);
            ASSERT_EQ(ours.contains(key), ref.contains(key)) << key;
            if (ref.contains(key)) {
                EXPECT_EQ(ours[key].dump(), ref[key].dump()) << key;
            }
        }
        EXPECT_EQ(ours["late"], true);

        // Copies and moves carry their lookups with them; equality sees order.
        OrderedJson copy = ours;
        EXPECT_EQ(copy, ours);
        OrderedJson moved = std::move(copy);
        EXPECT_TRUE(moved.contains("new"));
        EXPECT_EQ(ToJson(moved), Json::parse(ref.dump()));
        moved.clear();
        EXPECT_FALSE(moved.contains("new"));
        moved["again"] = 2;
        EXPECT_EQ(moved.size(), 1u);
    }
    EXPECT_NE(ParseOrderedJson(R"({"a":1,"b":2})"), ParseOrderedJson(R"({"b":2,"a":1})"));
}

}  // namespace
}  // namespace base
