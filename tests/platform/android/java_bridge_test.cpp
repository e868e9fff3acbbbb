// The Java bridge stand-in: classes by name, recorded calls, and no Java VM
// off Android.
#include <gtest/gtest.h>

#include "platform/android/java_bridge.h"
#include "platform/base/errors.h"
#include "platform/engine/player.h"

namespace {

using android::JavaBridge;
using android::JavaCall;
using android::JavaValue;

// The bridge works only while the player's platform is Android, so tests that need working calls
// start their player with this configuration.
engine::PlayerConfig OnAndroid() {
    engine::PlayerConfig c;
    c.application.platform = engine::RuntimePlatform::Android;
    return c;
}

// The class table and the call record are static, so they are reset both before and after each
// test. demo.Joiner offers two methods: join is true for a string of three characters, and ping
// returns an empty JavaValue, which stands for void.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::ResetForTests();
        auto& joiner = JavaBridge::RegisterClass("demo.Joiner");
        joiner.methods["join"] = [](android::JavaObject&, const android::JavaArgs& args) -> JavaValue {
            return std::get<std::string>(args.at(0)).size() == 3;
        };
        joiner.methods["ping"] = [](android::JavaObject&, const android::JavaArgs&) -> JavaValue { return {}; };
    }
    void TearDown() override { JavaBridge::ResetForTests(); }
};

// Every kind of request is recorded in order, with its arguments.
TEST_F(JavaBridgeTest, ObjectsAnswerTheirMethodsAndEveryRequestIsRecorded) {
    engine::Player player(OnAndroid());
    auto& player_class = JavaBridge::RegisterClass("engine.Player");
    auto activity = JavaBridge::NewObject("demo.Joiner");
    player_class.staticFields["currentActivity"] = activity;
    // Drops the construction of activity from the record. What remains is five entries: one
    // construction, two join calls, one ping and one static read.
    JavaBridge::ClearCalls();

    auto jo = JavaBridge::NewObject("demo.Joiner", {1});
    EXPECT_TRUE(jo->Call<bool>("join", {std::string("abc")}));
    EXPECT_FALSE(jo->Call<bool>("join", {std::string("abcd")}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(jo->Call("ping")));
    auto read = std::get<android::JavaObjectPtr>(JavaBridge::GetStatic("engine.Player", "currentActivity"));
    // The static field hands back the same object, not a copy.
    EXPECT_EQ(read, activity);

    const auto& calls = JavaBridge::calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, JavaCall::Kind::Construct);
    EXPECT_EQ(calls[0].member, "<init>");
    EXPECT_EQ(std::get<int>(calls[0].args.at(0)), 1);
    EXPECT_EQ(calls[1].member, "join");
    EXPECT_EQ(std::get<std::string>(calls[1].args.at(0)), "abc");
    EXPECT_EQ(calls[3].member, "ping");
    EXPECT_EQ(calls[4].kind, JavaCall::Kind::GetStatic);
    EXPECT_EQ(calls[4].member, "currentActivity");
}

TEST_F(JavaBridgeTest, FailuresAreManagedErrors) {
    {
        // A default player is not on Android. demo.Joiner is registered by SetUp, so the platform
        // alone causes these errors, and their type differs from the JavaException used below. The
        // block ends this player before the next one starts.
        engine::Player linux_player;
        EXPECT_THROW(JavaBridge::NewObject("demo.Joiner"), base::InvalidOperationException);
        EXPECT_THROW(JavaBridge::GetStatic("demo.Joiner", "x"), base::InvalidOperationException);
    }
    engine::Player player(OnAndroid());
    EXPECT_THROW(JavaBridge::NewObject("no.Such"), android::JavaException);
    EXPECT_THROW(JavaBridge::GetStatic("demo.Joiner", "missing"), android::JavaException);
    auto jo = JavaBridge::NewObject("demo.Joiner");
    EXPECT_THROW(jo->Call("missing"), android::JavaException);
    EXPECT_THROW(jo->Call<bool>("ping"), android::JavaException);  // void is not a bool
    // An exception thrown by a registered constructor passes out of NewObject to the caller.
    JavaBridge::RegisterClass("demo.Refuses").constructor = [](android::JavaObject&, const android::JavaArgs&) {
        throw android::JavaException("java.lang.RuntimeException: refused");
    };
    EXPECT_THROW(JavaBridge::NewObject("demo.Refuses"), android::JavaException);
}

// An object must keep its class's methods alive on its own: join still answers after the table
// that jo was created from has been emptied.
TEST_F(JavaBridgeTest, AnObjectOutlivesAResetOfTheTable) {
    engine::Player player(OnAndroid());
    auto jo = JavaBridge::NewObject("demo.Joiner");
    JavaBridge::ResetForTests();
    EXPECT_TRUE(jo->Call<bool>("join", {std::string("abc")}));
}

}  // namespace
