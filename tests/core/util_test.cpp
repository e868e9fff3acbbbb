/*
 * Exercises the parts of Util that need little or no scene: number rounding and units, calls by
 * member name, address parsing, build settings, the Lua binding and saving textures. Outside
 * effects are replaced or confined: a fake resolver answers host lookups, log messages go into
 * local lists, and files are written under a temporary folder. Util's resolver and the AppFacade
 * are shared by the whole process, so the tests that change them reset them before and after. The
 * Lua state is closed before the facade is reset.
 */
#include "core/util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "core/app_facade.h"
#include "core/bind.h"
#include "core/lua_helper.h"
#include "core/lua_manager.h"
#include "core/manager_name.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/texture2d.h"
#include "platform/script/class.h"
#include "platform/script/script_exception.h"

using AppFramework::Util;
using script::Value;

namespace {

struct Target {
    // Reports the kind of value that arrived, which lets a test see whether a number was changed
    // on its way into the method.
    std::string Kind(const Value& v) {
        switch (v.kind()) {
            case Value::Kind::Int: return "int " + v.ToString();
            case Value::Kind::Float: return "float " + v.ToString();
            case Value::Kind::Bool: return "bool " + v.ToString();
            default: return "other";
        }
    }
    int Size() const { return 7; }
    int field = 5;
};

void BindTarget() {
    // The registry is shared by the whole process, so the class must be registered only once even
    // if the test runs again.
    if (!script::Registry::Global().FirstTime("util_test"))
        return;
    script::Class<Target>("Test.Target")
        .Constructor<>()
        .Method("Kind", &Target::Kind)
        .Property("Size", &Target::Size)
        .Field("field", &Target::field);
}

TEST(UtilNumbers, RoundingAndUnits) {
    struct Case {
        double in;
        int expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4.
    for (Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{7.0, 7}}) EXPECT_EQ(Util::Int(Value(c.in)), c.expected) << c.in;
    // Two decimals are kept, again with halves to even. 0.125 and 0.375 are exact in binary and so
    // are true ties: 12.5 hundredths give 12, and 37.5 give 38.
    EXPECT_FLOAT_EQ(Util::Float(Value(0.125)), 0.12f);
    EXPECT_FLOAT_EQ(Util::Float(Value(0.375)), 0.38f);
    EXPECT_THROW(Util::Int(Value(std::nan(""))), base::OverflowException);
    EXPECT_THROW(Util::Int(Value(3e9)), base::OverflowException);
    EXPECT_THROW(Util::Long(Value(1e30)), base::OverflowException);
    // This is 2^53 + 1, which a double cannot hold. Passing it through one would lose the final 3.
    EXPECT_EQ(Util::Long(Value(int64_t{9007199254740993})), 9007199254740993);
    EXPECT_EQ(Util::Random(5, 5), 5);  // an empty range gives its bound
    EXPECT_EQ(Util::Random(INT32_MIN, INT32_MIN), INT32_MIN);
    EXPECT_THROW(Util::Random(5, 4), base::ArgumentOutOfRangeException);
    EXPECT_THROW(Util::Random(5.0f, 4.0f), base::ArgumentOutOfRangeException);
    EXPECT_EQ(Util::Random(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 50; ++i) {
        // The upper bound is left out for integers, so 1 to 3 yields only 1 or 2.
        int r = Util::Random(1, 3);
        EXPECT_TRUE(r == 1 || r == 2);
    }
    EXPECT_EQ(Util::TransUnit(9999, 0), "9999");
    EXPECT_EQ(Util::TransUnit(12345, 0), "1.23万");
    EXPECT_EQ(Util::TransUnit(100000000, 0), "1.00亿");
    // One below a hundred million still uses the smaller unit. 9999.9999 then rounds up to
    // 10000.00 and does not move to the next unit.
    EXPECT_EQ(Util::TransUnit(99999999, 0), "10000.00万");
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Takes what follows the last underscore, or the whole text if there is none.
    EXPECT_EQ(Util::Uid("a_b_c"), "c");
    EXPECT_EQ(Util::Uid("abc"), "abc");
}

TEST(UtilReflection, CallMethodNarrowsNumbers) {
    engine::Player player;
    BindTarget();
    Value obj = script::Registry::Global().Find("Test.Target")->New({});
    // A whole number passed as a double arrives as an integer, while 3.5 stays a float.
    EXPECT_EQ(Util::CallMethod(obj, "Kind", 256, {Value(3.0)}).AsString(), "int 3");
    EXPECT_EQ(Util::CallMethod(obj, "Kind", 256, {Value(3.5)}).AsString(), "float 3.5");
    EXPECT_EQ(Util::CallMethod(obj, "Kind", 256, {Value(true)}).AsString(), "bool True");
    // The number after the name picks the kind of access: 256 calls a method, 4096 reads a
    // property and 1024 reads a field. With 512 below, the call gives nil although Kind exists.
    EXPECT_EQ(Util::CallMethod(obj, "Size", 4096, {}).ToInt64(), 7);
    EXPECT_EQ(Util::CallMethod(obj, "field", 1024, {}).ToInt64(), 5);
    EXPECT_TRUE(Util::CallMethod(obj, "Kind", 512, {Value(1)}).IsNil());
    // An unknown member or a nil object gives nil rather than an exception.
    EXPECT_TRUE(Util::CallMethod(obj, "Nope", 256, {}).IsNil());
    EXPECT_TRUE(Util::CallMethod(Value(), "Kind", 256, {}).IsNil());
}

TEST(UtilNetwork, ParseIpWithAResolver) {
    Util::ResetForTests();
    Util::resolver() = [](const std::string& host) -> std::vector<std::string> {
        if (host == Util::kProbeHost) return {"93.184.216.34"};
        return {};
    };
    EXPECT_EQ(Util::ParseIP("10.0.0.1"), "10.0.0.1");  // IPv4-only network
    Util::resolver() = [](const std::string& host) -> std::vector<std::string> {
        // An IPv6 answer for the probe host marks a network that maps IPv4 into IPv6. ParseIP then
        // keeps the prefix and writes the four IPv4 bytes as two hex groups: 10, 1, 2, 3 becomes
        // a01:203. The IPv4 answer from the first resolver does not stick.
        if (host == Util::kProbeHost) return {"64:ff9b::5db8:d822"};
        if (host == "game.example") return {"10.1.2.3"};
        return {};
    };
    EXPECT_EQ(Util::ParseIP("10.0.0.1"), "64:ff9b::a00:1");
    EXPECT_EQ(Util::ParseIP("game.example"), "64:ff9b::a01:203");
    // A host that cannot be resolved comes back unchanged.
    EXPECT_EQ(Util::ParseIP("unknown.host"), "unknown.host");
    Util::ResetForTests();
}

TEST(UtilBuildConfig, MapAndTypedValues) {
    engine::Player player;
    auto map = Util::ConvertToBuildConfigMap(R"({"appVer":"1.2","resVer":3})");
    EXPECT_EQ(*Util::GetValueInBuildConfig<std::string>(&map, "appVer"), "1.2");
    EXPECT_FALSE(Util::GetValueInBuildConfig<std::string>(&map, "resVer"));  // a number: logged, null
    EXPECT_FALSE(Util::GetValueInBuildConfig<std::string>(nullptr, "appVer"));
    std::optional<std::string> v;
    // A missing key makes the Try form return false and does not throw.
    EXPECT_FALSE(Util::TryGetValueInBuildConfig<std::string>(&map, "missing", v));
    EXPECT_TRUE(Util::TryGetValueInBuildConfig<std::string>(&map, "appVer", v));
    EXPECT_EQ(*v, "1.2");
}

TEST(UtilScripts, BytesAndSixtyFourBitValuesCrossTheBinding) {
    engine::Player player;
    AppFacade::ResetForTests();
    std::vector<std::string> warnings;
    engine::Debug::messageReceived().Add([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Warning) warnings.push_back(m);
    });
    auto* app = engine::GameObject::Create("Application");
    auto* lua = app->AddComponent<AppFramework::LuaManager>();
    AppFacade::Instance()->AddManager(AppFramework::ManagerName::Lua, lua);
    // The bindings must be in place before the script below runs, since it uses the AppFramework
    // tables.
    lua->BindLuaInterface();
    lua->lua->Start();
    auto r = lua->lua->DoString(R"(
        local got
        AppFramework.LuaHelper.OnCallLuaFunc("\0A\0", function(s) got = s end)
        local b = AppFramework.ByteBuffer.New()
        b:WriteLong(-1)
        local reader = AppFramework.ByteBuffer.New(b:ToBytes())
        return #got, got:byte(2), tostring(reader:ReadULong()), AppFramework.Util.Int(2.5), AppFramework.Util.TransUnit(12345, 0)
    )");
    ASSERT_EQ(r.size(), 5u);
    // The string has a zero byte at each end, so a length of 3 shows that nothing was cut at a
    // zero.
    EXPECT_EQ(r[0].ToDouble(), 3);
    EXPECT_EQ(r[1].ToDouble(), 0x41);
    // The bytes of -1 read as unsigned give 2^64 - 1. A Lua number could not hold that exactly, so
    // it arrives as a 64-bit integer, shown with the ULL suffix.
    EXPECT_EQ(r[2].AsString(), "18446744073709551615ULL");
    EXPECT_EQ(r[3].ToDouble(), 2);
    EXPECT_EQ(r[4].AsString(), "1.23万");
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "OnCallLuaFunc length:>>3");
    // Empty data with an empty function still logs its length.
    AppFramework::LuaHelper::OnCallLuaFunc({}, script::ScriptFunction());
    EXPECT_EQ(warnings.back(), "OnCallLuaFunc length:>>0");
    AppFramework::LuaHelper::OnJsonCallFunc("中a", script::ScriptFunction());
    // The length counts characters: the text has two, though it takes four bytes in UTF-8.
    EXPECT_EQ(warnings.back(), "OnJsonCallback data:>>中a lenght:>>2");
    EXPECT_THROW(lua->lua->DoString("AppFramework.Util.Int(0/0)"), script::ScriptException);
    EXPECT_EQ(lua->lua->DoString("return AppFramework.Util.Random(3, 3)")[0].ToDouble(), 3);
    EXPECT_THROW(lua->lua->DoString("AppFramework.Util.Random(3, 2)"), script::ScriptException);
    lua->Close();
    AppFacade::ResetForTests();
}

TEST(UtilFiles, SaveTexture2DOnTheLinuxPlayerGoesBesideTheDataFolder) {
    namespace fs = std::filesystem;
    // The process id keeps runs that happen at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("qorv_util_tex_" + std::to_string(getpid()));
    fs::remove_all(root);
    engine::PlayerConfig config;
    config.application.platform = engine::RuntimePlatform::LinuxPlayer;
    config.application.dataPath = (root / "Data").string();
    // The data folder must exist because the expected path climbs out of it with "..", which Linux
    // resolves through the real folder.
    base::file::CreateDirectories(config.application.dataPath);
    engine::Player player(config);
    std::vector<std::string> logs;
    engine::Debug::messageReceived().Add([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Log) logs.push_back(m);
    });
    engine::Texture2D* tex = engine::Texture2D::Create(2, 1);
    tex->SetPixel(1, 0, engine::Color(0, 1, 0, 1));

    const std::string folder = config.application.dataPath + "/../shots/";
    const std::string full = Util::SaveTexture2D(tex, "shots", "a.png");
    EXPECT_EQ(full, folder + "a.png");
    EXPECT_NE(std::find(logs.begin(), logs.end(), "SaveTexture2D:" + folder), logs.end());
    ASSERT_TRUE(base::file::Exists(full));
    EXPECT_EQ(base::file::ReadAllBytes(full), tex->EncodeToPNG());

    engine::DestroyImmediate(tex);
    // A destroyed texture is refused just like a null pointer.
    EXPECT_THROW(Util::SaveTexture2D(tex, "shots", "b.png"), base::ArgumentNullException);
    EXPECT_THROW(Util::SaveTexture2D(nullptr, "shots", "b.png"), base::ArgumentNullException);
    fs::remove_all(root);
}

}  // namespace
