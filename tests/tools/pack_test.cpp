#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "bundles/apk_file_system.h"
#include "bundles/build_database.h"
#include "platform/base/file.h"
#include "platform/base/json.h"
#include "platform/base/md5.h"
#include "platform/base/text.h"
#include "platform/engine/bundle_file.h"
#include "tests/fixtures/memory_file_system.h"
#include "tests/fixtures/zip_writer.h"

namespace fs = std::filesystem;
using BundleSolutionSDK::Location;

namespace {

struct Result {
    int code;
    std::string output;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs qorv-pack from `cwd` when one is given.
Result Pack(const std::vector<std::string>& args, const std::string& cwd = "") {
    std::string cmd = (cwd.empty() ? "" : "cd " + Quote(cwd) + " && ") + Quote(QORV_PACK_PATH);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

void Write(const std::string& path, std::string_view text) {
    fs::create_directories(fs::path(path).parent_path());
    base::file::WriteAllText(path, text);
}

// A project with two bundles (one depending on the other), a sub-folder
// bundle, data and scripts.
std::string MakeProject(const fixtures::BundleScratchDir& dir) {
    std::string p = dir / "proj";
    Write(p + "/data/scenes/Launch.scene.json", "{\"name\":\"Launch\",\"objects\":[]}");
    Write(p + "/lua/Main.lua", "print('main')\n");
    Write(p + "/assets/Cfg/Build.txt", "{\"appVer\":\"2\"}");
    Write(p + "/assets/Ui/Panel.prefab", "{\"name\":\"Panel\"}");
    Write(p + "/assets/Ui/Icon.bin", "PNGish");
    Write(p + "/bundles.json", R"({"bundles": [
        {"name": "base.ab", "assets": ["Assets/Cfg/Build.txt"]},
        {"name": "ui/panel.ab", "assets": ["Assets/Ui/Panel.prefab", {"path": "Assets/Ui/Icon.bin", "type": "sprite"}],
         "dependencies": ["base.ab"]}]})");
    return p;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t e = text.find("\r\n", at);
        EXPECT_NE(e, std::string::npos) << "every line ends with CR LF";
        if (e == std::string::npos) break;
        out.push_back(text.substr(at, e - at));
        at = e + 2;
    }
    return out;
}

class PackTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AssetBundle::ResetForTests(); }
    fixtures::BundleScratchDir dir_;
};

}  // namespace

TEST_F(PackTest, DemoProjectBuildsAPackageFolder) {
    std::string out = dir_ / "demo-out";
    Result r = Pack({std::string(QORV_SOURCE_DIR) + "/examples/demo", out});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(base::file::Exists(out + "/data/scenes/Launch.scene.json"));
    EXPECT_TRUE(base::file::Exists(out + "/StreamingAssets/lua/Main.lua"));
    const std::string bundles = out + "/StreamingAssets/bundles/";

    fixtures::MemoryFileSystem mfs;
    mfs.Put(Location::Initial, "_build", base::file::ReadAllText(bundles + "_build"));
    BundleSolutionSDK::BuildDatabase db(mfs);
    auto name = db.GetBundleName("Assets/_Resource/Config/BuildConfig.txt");
    ASSERT_TRUE(name);
    EXPECT_EQ(db.GetBundleName("Assets/_Resource/Prefabs/Hello.prefab"), name);

    engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(bundles + *name);
    ASSERT_NE(b, nullptr);
    auto* cfg = b->LoadAsset<engine::TextAsset>("Assets/_Resource/Config/BuildConfig.txt");
    ASSERT_NE(cfg, nullptr);
    auto json = base::ParseJson(cfg->text());
    EXPECT_EQ(json["appVer"], "1.0.0");
    EXPECT_EQ(json["resVer"], "1");
    auto* prefab = b->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab", engine::AssetType::Prefab);
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(base::ParseJson(std::string(prefab->bytes().begin(), prefab->bytes().end()))["name"], "Hello");
}

TEST_F(PackTest, FileListAndCatalogue) {
    std::string project = MakeProject(dir_), out = dir_ / "out";
    Result r = Pack({project, out});
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string bundles = out + "/StreamingAssets/bundles/";
    EXPECT_EQ(base::file::ReadAllText(bundles + "_build"),
              "base.ab\n Assets/Cfg/Build.txt\n\n"
              "ui/panel.ab:base.ab\n Assets/Ui/Panel.prefab\n Assets/Ui/Icon.bin\n\n");
    auto lines = Lines(base::file::ReadAllText(bundles + "_list"));
    std::vector<std::string> names;
    for (const auto& line : lines) {
        auto parts = base::text::Split(line, '/');
        ASSERT_GE(parts.size(), 3u) << line;
        std::string md5 = parts.back(), size = parts[parts.size() - 2];
        parts.resize(parts.size() - 2);
        std::string file = base::text::Join(parts, "/");
        names.push_back(file);
        EXPECT_EQ(size, std::to_string(base::file::Length(bundles + file))) << file;
        EXPECT_EQ(md5, base::Md5File(bundles + file)) << file;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"_build", "base.ab", "ui/panel.ab", "zel.zip"}));

    engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(bundles + "ui/panel.ab");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->LoadAsset("assets/ui/icon.bin", engine::AssetType::Sprite), nullptr);

    // A rebuild drops bundles that are no longer listed.
    Write(project + "/bundles.json", R"({"bundles": [{"name": "base.ab", "assets": ["Assets/Cfg/Build.txt"]}]})");
    r = Pack({project, out});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(fs::exists(bundles + "ui"));
    EXPECT_EQ(Lines(base::file::ReadAllText(bundles + "_list")).size(), 3u);  // _build, base.ab, zel.zip
}

TEST_F(PackTest, AndroidPackageHoldsStoredEntries) {
    std::string project = MakeProject(dir_), out = dir_ / "out", apk = dir_ / "game.apk";
    Result r = Pack({project, out, "--platform", "android", "--apk", apk});
    ASSERT_EQ(r.code, 0) << r.output;

    int err = 0;
    zip_t* z = zip_open(apk.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    std::vector<std::string> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
        entries.push_back(st.name);
    }
    zip_discard(z);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"assets/bundles/_build", "assets/bundles/_list",
                                                 "assets/bundles/base.ab", "assets/bundles/ui/panel.ab",
                                                 "assets/bundles/zel.zip", "assets/data/scenes/Launch.scene.json",
                                                 "assets/lua/Main.lua"}));

    BundleSolutionSDK::Android::APKFileSystem apkFs("bundles", apk);
    EXPECT_EQ(apkFs.GetLength("_list"), static_cast<int64_t>(base::file::Length(out + "/StreamingAssets/bundles/_list")));
    engine::AssetBundle* b = engine::AssetBundle::LoadFromStream(apkFs.OpenRead("ui/panel.ab"), "ui/panel.ab");
    ASSERT_NE(b, nullptr);
    auto* prefab = b->LoadAsset("Assets/Ui/Panel.prefab");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(std::string(prefab->bytes().begin(), prefab->bytes().end()), "{\"name\":\"Panel\"}");

    // Default package path: OUT + ".apk".
    r = Pack({project, dir_ / "out2", "--platform", "android"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(base::file::Exists(dir_ / "out2.apk"));

    // Relative OUT and package paths that do not exist yet.
    r = Pack({"proj", "out3", "--platform", "android"}, dir_.path());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(base::file::Exists(dir_ / "out3.apk"));
    EXPECT_TRUE(base::file::Exists(dir_ / "out3/StreamingAssets/bundles/zel.zip"));
}

TEST_F(PackTest, BadInputExitsWithTwoAndSaysWhy) {
    std::string project = MakeProject(dir_), out = dir_ / "out";
    struct Case {
        std::string manifest;  // empty: keep the good one
        std::vector<std::string> args;
        std::string expect;
    } cases[] = {
        {"", {project}, "expected PROJECT and OUT"},
        {"", {dir_ / "nope", out}, "project folder not found"},
        {"", {project, out, "--platform", "ios"}, "unknown platform"},
        {"", {project, out, "--apk", dir_ / "x.apk"}, "--apk needs --platform android"},
        {"", {project, out, "--bogus"}, "unknown option"},
        {"", {project, project + "/data/out"}, "OUT must not"},
        {"", {project, dir_.path()}, "OUT must not"},
        {"{", {project, out}, "bundles.json"},
        {R"({"bundles": {}})", {project, out}, "expected {\"bundles\""},
        {R"({"bundles": [{"name": "a:b"}]})", {project, out}, "':' or ','"},
        {R"({"bundles": [{"name": "../a"}]})", {project, out}, "not a plain relative file name"},
        {R"({"bundles": [{"name": "_list"}]})", {project, out}, "reserved"},
        {R"({"bundles": [{"name": "a"}, {"name": "A"}]})", {project, out}, "listed twice"},
        {R"({"bundles": [{"name": "a", "dependencies": ["b"]}]})", {project, out}, "not listed"},
        {R"({"bundles": [{"name": "a", "assets": ["Assets/none.txt"]}]})", {project, out}, "no such file"},
        {R"({"bundles": [{"name": "a", "assets": ["Assets/../bundles.json"]}]})", {project, out}, "leaves the assets"},
        {R"({"bundles": [{"name": "a", "assets": ["Cfg/Build.txt"]}]})", {project, out}, "must start with"},
        {R"({"bundles": [{"name": "a", "assets": ["Assets/Ui/Icon.bin"]}]})", {project, out}, "extension"},
        {R"({"bundles": [{"name": "a", "assets": [{"path": "Assets/Ui/Icon.bin", "type": "gif"}]}]})",
         {project, out}, "unknown type"},
        {R"({"bundles": [{"name": "a", "assets": ["Assets/Cfg/Build.txt"]},
                          {"name": "b", "assets": ["Assets/Cfg/Build.txt"]}]})",
         {project, out}, "is in bundle"},
    };
    const std::string good = base::file::ReadAllText(project + "/bundles.json");
    for (const auto& c : cases) {
        base::file::WriteAllText(project + "/bundles.json", c.manifest.empty() ? good : c.manifest);
        Result r = Pack(c.args);
        EXPECT_EQ(r.code, 2) << c.expect << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
    }
    EXPECT_TRUE(fs::exists(project + "/data/scenes/Launch.scene.json"));  // sources untouched
}

TEST_F(PackTest, HelpDescribesThePackage) {
    Result r = Pack({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("assets/data/"), std::string::npos);
    EXPECT_NE(r.output.find("bundles.json"), std::string::npos);
}
