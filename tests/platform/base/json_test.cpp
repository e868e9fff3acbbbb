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
    EXPECT_THROW(ParseJson(""), FormatException);
    EXPECT_THROW(ParseJson("\"\xff\""), FormatException);
}

}  // namespace
}  // namespace base
