#include "platform/base/json.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace base
