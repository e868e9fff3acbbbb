// IniEnumData and AppFramework.Util.getIniEnumData as the scripts see them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/bind.h"
#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/player.h"
#include "platform/script/runtime.h"
#include "services/bind.h"
#include "services/ini_enum_data.h"
#include "services/ini_enum_data_manager.h"

namespace {

// Copies the characters as raw bytes, without a terminator.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class IniBindTest : public ::testing::Test {
protected:
    // The bindings have to be registered before the runtime binds its classes, and the runtime
    // starts last. The manager is reset on both sides of a test, because its wrapper would
    // otherwise carry loaded text from one test into the next.
    void SetUp() override {
        RegisterCoreBindings();
        RegisterServicesBindings();
        IniEnumDataManager::ResetForTests();
        rt_.BindClasses();
        rt_.Start();
    }
    void TearDown() override { IniEnumDataManager::ResetForTests(); }

    // Runs `code` as the body of function(ta) with the asset as argument.
    std::vector<script::Value> WithAsset(const std::string& code, const engine::TextAsset* ta) {
        // Defines the global function anew on each call, so the latest code replaces the earlier.
        // What the code returns becomes the result vector.
        rt_.DoString("function withAsset(ta)\n" + code + "\nend");
        const script::Value arg = script::ValueOf<const engine::TextAsset*>::To(ta);
        return rt_.GetFunction("withAsset").Invoke(std::span<const script::Value>(&arg, 1));
    }

    engine::Player player_;
    script::Runtime rt_;
    engine::TextAsset config_{"Assets/_Resource/Config/game.txt", Bytes("# speed of the pet\n[Main]\nSpeed = 5\n")};
};

TEST_F(IniBindTest, ScriptsReadATextAssetBySectionAndKey) {
    // The name is read before it is changed, so the third result is the default. Both lookups come
    // after Destroy, which must leave the loaded text readable. The first asks for 'main' where
    // the text says [Main], as section names ignore case.
    auto r = WithAsset(
        "local d = IniEnumData.New()\n"
        "local name = d.m_cfgName\n"
        "d.m_cfgName = 'pet.ini'\n"
        "assert(d:Load() == true)\n"
        "assert(d:LoadFromLua(ta) == true)\n"
        "d:Destroy()\n"
        "return d:GetValue('main', 'Speed', 'none'), d:GetValue('Main', 'speed', 'none'), name, d.m_cfgName",
        &config_);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsString(), "5");
    EXPECT_EQ(r[1].AsString(), "none");  // keys compare exactly
    EXPECT_EQ(r[2].AsString(), "config.txt");
    EXPECT_EQ(r[3].AsString(), "pet.ini");
}

// A missing key or section gives nil when the default is nil or left out. Two neighbours must not
// be confused with that: a key that exists with an empty value, and an empty string passed as
// default. Both give "".
TEST_F(IniBindTest, ANilOrAbsentDefaultGivesNil) {
    struct Case {
        const char* name;
        const char* call;
        const char* expected;  // nullptr: nil
    };
    const std::vector<Case> cases = {
        {"no such key, nil default", "d:GetValue('Main', 'speed', nil)", nullptr},
        {"no such key, no default", "d:GetValue('Main', 'speed')", nullptr},
        {"no such section, nil default", "d:GetValue('Other', 'Speed', nil)", nullptr},
        {"no such section, no default", "d:GetValue('Other', 'Speed')", nullptr},
        {"found, nil default", "d:GetValue('MAIN', 'Speed', nil)", "5"},
        {"found, no default", "d:GetValue('main', 'Speed')", "5"},
        {"empty value is not nil", "d:GetValue('Main', 'Empty')", ""},
        {"text default", "d:GetValue('Main', 'speed', 'd')", "d"},
        {"empty default stays empty", "d:GetValue('Main', 'speed', '')", ""},
    };
    engine::TextAsset text("Assets/_Resource/Config/game.txt", Bytes("[Main]\nSpeed = 5\nEmpty =\n"));
    for (const Case& c : cases) {
        // Returns the nil test next to the value, so that nil and an empty string can be told
        // apart on the C++ side.
        auto r = WithAsset(std::string("local d = IniEnumData() d:Load() d:LoadFromLua(ta)\n"
                                       "local v = ") + c.call + "\nreturn v == nil, v",
                           &text);
        ASSERT_EQ(r.size(), 2u) << c.name;
        EXPECT_EQ(r[0].AsBool(), c.expected == nullptr) << c.name;
        if (c.expected) {
            EXPECT_EQ(r[1].AsString(), c.expected) << c.name;
        }
    }
    // The same lookups from C++.
    IniEnumData d;
    d.Load();
    d.LoadFromLua(&text);
    EXPECT_EQ(d.GetValue("main", "Speed"), std::optional<std::string>("5"));
    EXPECT_EQ(d.GetValue("Main", "speed"), std::nullopt);
    // The default counts only when the key is missing; the next line shows that an existing empty
    // value wins over it.
    EXPECT_EQ(d.GetValue("Main", "speed", "d"), "d");
    EXPECT_EQ(d.GetValue("Main", "Empty", "d"), "");
    // Before Load both forms fail as before.
    IniEnumData fresh;
    EXPECT_THROW(fresh.GetValue("Main", "Speed"), base::InvalidOperationException);
    // Neither object has been loaded, so the call fails inside pcall, which returns false as its
    // first value instead of raising.
    EXPECT_FALSE(rt_.DoString("return pcall(IniEnumData().GetValue, IniEnumData(), 'Main', 'Speed')")[0].AsBool());
}

// Each case wraps the failing call in pcall and expects false plus a message. Failures in C++ must
// reach the script as errors it can catch, whether they come from a nil or wrong argument, a
// missing Load or a bad line of text.
TEST_F(IniBindTest, BadCallsAndBadTextRaiseScriptErrors) {
    engine::TextAsset broken("Assets/_Resource/Config/broken.txt", Bytes("[Main]\nSpeed = 5\nno equals sign\n"));
    struct Case {
        const char* name;
        const char* code;
        const engine::TextAsset* asset;
    };
    // The first and last cases pass their own bad argument and leave ta unused; they name an asset
    // only because the table needs one.
    const std::vector<Case> cases = {
        {"nil asset", "local d = IniEnumData() d:Load() return pcall(d.LoadFromLua, d, nil)", &config_},
        {"no Load first", "local d = IniEnumData() return pcall(d.LoadFromLua, d, ta)", &config_},
        {"line without =", "local d = IniEnumData() d:Load() return pcall(d.LoadFromLua, d, ta)", &broken},
        {"not an asset", "local d = IniEnumData() d:Load() return pcall(d.LoadFromLua, d, 'text')", &config_},
    };
    for (const Case& c : cases) {
        auto r = WithAsset(c.code, c.asset);
        ASSERT_EQ(r.size(), 2u) << c.name;
        EXPECT_FALSE(r[0].AsBool()) << c.name;
        EXPECT_FALSE(r[1].ToString().empty()) << c.name;
    }
    // What the broken text held before the bad line stays readable.
    auto r = WithAsset("local d = IniEnumData() d:Load() pcall(d.LoadFromLua, d, ta) return d:GetValue('Main', 'Speed', '')",
                       &broken);
    // The bad line is the third. The load fails there, but Speed from the second line has been
    // stored by then.
    EXPECT_EQ(r[0].AsString(), "5");
}

// The text is loaded through one call of getIniEnumData and read through another, then from C++
// through the manager. All three see the value, so they share one wrapper and no copy is handed
// out.
TEST_F(IniBindTest, UtilHandsOutTheManagersWrapper) {
    auto r = WithAsset(
        "local d = AppFramework.Util.getIniEnumData()\n"
        "d:Load()\n"
        "d:LoadFromLua(ta)\n"
        "return AppFramework.Util.getIniEnumData():GetValue('MAIN', 'Speed', '')",
        &config_);
    EXPECT_EQ(r[0].AsString(), "5");
    EXPECT_EQ(IniEnumDataManager::Instance().getIniEnumData()->GetValue("Main", "Speed", ""), "5");
    // A wrapper the scripts still hold outlives a reset of the manager.
    rt_.DoString("kept = AppFramework.Util.getIniEnumData()");
    // The manager lets go of its wrapper here. The script's reference alone has to keep the object
    // and its text alive.
    IniEnumDataManager::ResetForTests();
    EXPECT_EQ(rt_.DoString("return kept:GetValue('Main', 'Speed', 'gone')")[0].AsString(), "5");
}

}  // namespace
