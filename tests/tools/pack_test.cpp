/*
 * Runs qorv-pack as a child process on small projects in a scratch folder, then checks its exit
 * code, its printed text and the files it leaves. Packages are read back with the classes that
 * load them, such as BuildDatabase, AssetBundle and APKFileSystem, and with libzip, so the tests
 * cover the agreement between writer and reader and not just the bytes. Most tests start from
 * MakeProject, change it where needed, and go through Pack, which returns a Result. Success is
 * exit code 0 and a refusal is 2; a refusal must also leave the sources and an earlier package as
 * they were.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <functional>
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

// code is the exit status, or -1 when the shell did not exit normally. output holds the tool's
// stdout and stderr together, so the tests can look for an error text without knowing its stream.
struct Result {
    int code;
    std::string output;
};

// Makes one shell word. Inside single quotes only the quote itself needs care: it closes the word,
// adds an escaped quote and opens again, so it's becomes 'it'\''s'. An empty string becomes '',
// which still counts as an argument; the "OUT is empty" case depends on that.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs qorv-pack from `cwd` when one is given.
Result Pack(const std::vector<std::string>& args, const std::string& cwd = "") {
    // The && means that the tool does not run if the folder cannot be entered. QORV_PACK_PATH has
    // to be absolute for calls with a cwd, since the shell has moved by the time it looks the
    // program up.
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

// Creates the parent folders first, so callers can name files in folders that do not exist yet. An
// existing file is replaced, which the tests use to swap bundles.json.
void Write(const std::string& path, std::string_view text) {
    fs::create_directories(fs::path(path).parent_path());
    base::file::WriteAllText(path, text);
}

// A project with two bundles (one depending on the other), data and scripts.
std::string MakeProject(const fixtures::BundleScratchDir& dir) {
    std::string p = dir / "proj";
    // On disk the folder is assets in lower case, while the manifest writes "Assets/":
    // "Assets/Cfg/Build.txt" names assets/Cfg/Build.txt. Icon.bin carries an explicit type because
    // its extension gives none; listed as a plain string it is refused, as a case in
    // BadInputExitsWithTwoAndSaysWhy shows.
    Write(p + "/data/scenes/Launch.scene.json", "{\"name\":\"Launch\",\"objects\":[]}");
    Write(p + "/lua/Main.lua", "print('main')\n");
    Write(p + "/assets/Cfg/Build.txt", "{\"appVer\":\"2\"}");
    Write(p + "/assets/Ui/Panel.prefab", "{\"name\":\"Panel\"}");
    Write(p + "/assets/Ui/Icon.bin", "PNGish");
    Write(p + "/bundles.json", R"({"bundles": [
        {"name": "base.ab", "assets": ["Assets/Cfg/Build.txt"]},
        {"name": "panel.ab", "assets": ["Assets/Ui/Panel.prefab", {"path": "Assets/Ui/Icon.bin", "type": "sprite"}],
         "dependencies": ["base.ab"]}]})");
    return p;
}

// Splits on CR LF and drops the ending, so "a\r\nb\r\n" gives a and b with no empty element after
// them. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t e = text.find("\r\n", at);
        EXPECT_NE(e, std::string::npos) << "every line ends with CR LF";
        // ASSERT macros need a void function, so the failure is recorded above and the loop is
        // left here. Going on would wrap e + 2 round to 1 and search the same text for ever.
        if (e == std::string::npos) break;
        out.push_back(text.substr(at, e - at));
        at = e + 2;
    }
    return out;
}

class PackTest : public ::testing::Test {
protected:
    // gtest calls this before dir_ is destroyed, so bundles loaded from scratch files are reset
    // while the folder object still exists.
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

    // The catalogue _build is all that BuildDatabase needs to map an asset path to its bundle, so
    // only that file is put into the memory file system. The bundle itself is then opened from
    // disk by the name found.
    fixtures::MemoryFileSystem mfs;
    mfs.Put(Location::Initial, "_build", base::file::ReadAllText(bundles + "_build"));
    BundleSolutionSDK::BuildDatabase db(mfs);
    auto name = db.GetBundleName("Assets/_Resource/Config/BuildConfig.txt");
    ASSERT_TRUE(name);
    // Both assets must lie in the same bundle, because the prefab is loaded further down from the
    // one bundle opened for the config.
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
    // Bundles stand in manifest order: a line with the name, then ":" and its dependencies if it
    // has some, one indented line for each asset, and an empty line to close. Since ":" ends the
    // name, a bundle called "a:b" is refused elsewhere.
    EXPECT_EQ(base::file::ReadAllText(bundles + "_build"),
              "base.ab\n Assets/Cfg/Build.txt\n\n"
              "panel.ab:base.ab\n Assets/Ui/Panel.prefab\n Assets/Ui/Icon.bin\n\n");
    auto lines = Lines(base::file::ReadAllText(bundles + "_list"));
    std::vector<std::string> names;
    for (const auto& line : lines) {
        // A line reads name/size/md5. The last two fields are taken from the back and the rest is
        // joined again, so a name with a "/" in it would still come out whole. "base.ab/120/<md5>"
        // gives three parts and the name base.ab.
        auto parts = base::text::Split(line, '/');
        ASSERT_GE(parts.size(), 3u) << line;
        std::string md5 = parts.back(), size = parts[parts.size() - 2];
        parts.resize(parts.size() - 2);
        std::string file = base::text::Join(parts, "/");
        names.push_back(file);
        EXPECT_EQ(size, std::to_string(base::file::Length(bundles + file))) << file;
        EXPECT_EQ(md5, base::Md5File(bundles + file)) << file;
    }
    // Sorted by name. The list leaves itself out, as it could not hold its own size and hash.
    EXPECT_EQ(names, (std::vector<std::string>{"_build", "base.ab", "panel.ab", "zel.zip"}));

    engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(bundles + "panel.ab");
    ASSERT_NE(b, nullptr);
    // The manifest spells this path "Assets/Ui/Icon.bin", so the lookup must ignore case. Asking
    // for Sprite shows that the type given in the manifest reached the bundle.
    EXPECT_NE(b->LoadAsset("assets/ui/icon.bin", engine::AssetType::Sprite), nullptr);

    // A rebuild drops bundles that are no longer listed; a bundle named like a
    // temporary file of the script package is kept.
    Write(project + "/bundles.json", R"({"bundles": [{"name": "base.ab", "assets": ["Assets/Cfg/Build.txt"]},
                                                     {"name": "zel.zip.tmp", "assets": ["Assets/Ui/Panel.prefab"]}]})");
    r = Pack({project, out});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(fs::exists(bundles + "panel.ab"));
    names.clear();
    for (const auto& line : Lines(base::file::ReadAllText(bundles + "_list")))
        names.push_back(line.substr(0, line.find('/')));
    EXPECT_EQ(names, (std::vector<std::string>{"_build", "base.ab", "zel.zip", "zel.zip.tmp"}));
    EXPECT_NE(engine::AssetBundle::LoadFromFile(bundles + "zel.zip.tmp"), nullptr);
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
        // Stored means uncompressed: an entry's bytes lie in the package exactly as they are on
        // disk.
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
        // Copies the name, because st.name points into memory of the archive, which zip_discard
        // releases.
        entries.push_back(st.name);
    }
    zip_discard(z);
    std::sort(entries.begin(), entries.end());
    // Everything under StreamingAssets moves to assets/, so bundles/_build becomes
    // assets/bundles/_build, while the data folder beside it becomes assets/data. The entries were
    // sorted first, so their order in the package is not tested.
    EXPECT_EQ(entries, (std::vector<std::string>{"assets/bundles/_build", "assets/bundles/_list",
                                                 "assets/bundles/base.ab", "assets/bundles/panel.ab",
                                                 "assets/bundles/zel.zip", "assets/data/scenes/Launch.scene.json",
                                                 "assets/lua/Main.lua"}));

    BundleSolutionSDK::Android::APKFileSystem apkFs("bundles", apk);
    EXPECT_EQ(apkFs.GetLength("_list"), static_cast<int64_t>(base::file::Length(out + "/StreamingAssets/bundles/_list")));
    engine::AssetBundle* b = engine::AssetBundle::LoadFromStream(apkFs.OpenRead("panel.ab"), "panel.ab");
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

    // OUT spelled "." or with a trailing "/.": the zip lies beside the folder, named after it.
    fs::create_directories(dir_ / "out4");
    // Simply adding ".apk" to "." would give "..apk" inside the folder. The tool has to work out
    // the folder's real name, out4, and place the package next to it; both halves are checked.
    r = Pack({"../proj", ".", "--platform", "android"}, dir_ / "out4");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(base::file::Exists(dir_ / "out4.apk"));
    EXPECT_FALSE(fs::exists(dir_ / "out4/..apk"));
    r = Pack({project, dir_ / "out5/.", "--platform", "android"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(base::file::Exists(dir_ / "out5.apk"));
}

// Linked files are named by their place in the project and carry their target's content.
TEST_F(PackTest, LinkedFilesKeepTheirNames) {
    std::string project = MakeProject(dir_), out = dir_ / "out";
    Write(dir_ / "outside.txt", "from outside");
    fs::create_directories(project + "/lua/Logic");
    // A relative link target is resolved from the folder that holds the link, so "../Main.lua"
    // means lua/Main.lua.
    fs::create_symlink("../Main.lua", project + "/lua/Logic/Alias.lua");
    fs::create_symlink(dir_ / "outside.txt", project + "/data/linked.txt");
    Result r = Pack({project, out, "--platform", "android"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(base::file::ReadAllText(out + "/data/linked.txt"), "from outside");
    EXPECT_FALSE(fs::is_symlink(out + "/data/linked.txt"));
    EXPECT_EQ(base::file::ReadAllText(out + "/StreamingAssets/lua/Logic/Alias.lua"), "print('main')\n");
    EXPECT_TRUE(base::file::Exists(out + "/StreamingAssets/lua/Main.lua"));

    int err = 0;
    zip_t* z = zip_open((out + "/StreamingAssets/bundles/zel.zip").c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    std::vector<std::string> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        entries.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_discard(z);
    // Not sorted beforehand, so this also fixes the order inside the zip. Names are relative to
    // the lua folder, and the linked script appears under its own name with the target listed
    // separately.
    EXPECT_EQ(entries, (std::vector<std::string>{"Logic/Alias.lua", "Main.lua"}));
}

TEST_F(PackTest, BadInputExitsWithTwoAndSaysWhy) {
    std::string project = MakeProject(dir_), out = dir_ / "out";
    // A good package first: no refusal below may touch it.
    ASSERT_EQ(Pack({project, out, "--platform", "android"}).code, 0);
    const std::string list = base::file::ReadAllText(out + "/StreamingAssets/bundles/_list");
    // Copies of the project with one fault each.
    auto variant = [&](const std::string& name, const std::function<void(const std::string&)>& spoil) {
        // Copies the project, lets spoil break the copy and returns its path. The variants are
        // made before the loop below rewrites the project's bundles.json, so they carry the good
        // manifest and fail only for their own fault.
        std::string p = dir_ / name;
        fs::copy(project, p, fs::copy_options::recursive);
        spoil(p);
        return p;
    };
    const std::string noScene = variant("no-scene", [](const std::string& p) {
        fs::remove(p + "/data/scenes/Launch.scene.json");
    });
    const std::string badScene = variant("bad-scene", [](const std::string& p) {
        Write(p + "/data/scenes/Launch.scene.json", "{\"name\": \"Launch\", \"objects\": [");
    });
    const std::string hugeNumberScene = variant("huge-number-scene", [](const std::string& p) {
        // 1e400 is well-formed JSON, but it exceeds the largest double, about 1.8e308, so a check
        // of the grammar alone would let it through.
        Write(p + "/data/scenes/Launch.scene.json", "{\"name\": \"Launch\", \"objects\": [], \"x\": 1e400}");
    });
    const std::string backslashScript = variant("backslash-script", [](const std::string& p) {
        // On Linux a backslash is an ordinary character, so this is one file in lua named
        // "Logic\Game.lua", not a file in a folder.
        Write(p + "/lua/Logic\\Game.lua", "");
    });
    const std::string backslashData = variant("backslash-data", [](const std::string& p) {
        Write(p + "/data/a\\b.txt", "");
    });
    // Its lua folder is a link to a folder holding OUT.
    const std::string linkedLua = variant("linked-lua", [&](const std::string& p) {
        // The old folder must go first, since a link cannot be created over an existing path. By
        // its spelling, real-lua/out lies outside the project; only following the link shows that
        // OUT would sit inside a source folder.
        fs::remove_all(p + "/lua");
        fs::create_directories(dir_ / "real-lua");
        Write(dir_ / "real-lua/Main.lua", "");
        fs::create_symlink(dir_ / "real-lua", p + "/lua");
    });
    Write(dir_ / "a-file", "keep");
    // expect is a fragment of the message, so a case fails if the tool refuses for another reason.
    // Some rows need a second look: "/" has no folder name from which to form a package path, "a"
    // and "A" count as the same bundle name, and "Assets/../bundles.json" exists but lies outside
    // the assets folder.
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
        {"", {linkedLua, dir_ / "real-lua/out"}, "OUT must not"},
        {"", {project, ""}, "OUT is empty"},
        {"", {project, dir_ / "a-file"}, "is not a folder"},
        {"", {project, dir_ / "a-file/out"}, "is not a folder"},
        {"", {project, "/", "--platform", "android"}, "give --apk PATH"},
        {"", {project, out, "--platform", "android", "--apk", out}, "must not be OUT"},
        {"", {project, out, "--platform", "android", "--apk", dir_.path()}, "must not be OUT"},
        {"", {project, out, "--platform", "android", "--apk", dir_ / "a-file/x.apk"}, "is not a folder"},
        {"", {noScene, out}, "no first scene data/scenes/Launch.scene.json"},
        {"", {badScene, out}, "Launch.scene.json is not valid JSON"},
        {"", {hugeNumberScene, out}, "Launch.scene.json is not valid JSON"},
        {"", {backslashScript, out}, "backslash"},
        {"", {backslashData, out}, "backslash"},
        {"{", {project, out}, "bundles.json"},
        {R"({"bundles": [], "n": 1e400})", {project, out}, "bundles.json: Invalid JSON"},
        {R"({"bundles": {}})", {project, out}, "expected {\"bundles\""},
        {R"({"bundles": [{"name": "a:b"}]})", {project, out}, "':' or ','"},
        {R"({"bundles": [{"name": ".."}]})", {project, out}, "not a plain relative file name"},
        {R"({"bundles": [{"name": "ui/panel.ab"}]})", {project, out}, "may not contain '/'"},
        {R"({"bundles": [{"name": "ui\\panel.ab"}]})", {project, out}, "may not contain '/'"},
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
        // Written anew in each round, so a case with an empty manifest gets the good one back and
        // does not inherit the fault of the case before.
        base::file::WriteAllText(project + "/bundles.json", c.manifest.empty() ? good : c.manifest);
        Result r = Pack(c.args);
        EXPECT_EQ(r.code, 2) << c.expect << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
    }
    // Several cases aim OUT at the project, at its parent or at a linked source folder, where
    // clearing OUT would have deleted these files.
    EXPECT_TRUE(fs::exists(project + "/data/scenes/Launch.scene.json"));  // sources untouched
    EXPECT_TRUE(fs::exists(dir_ / "real-lua/Main.lua"));
    EXPECT_EQ(base::file::ReadAllText(dir_ / "a-file"), "keep");
    // The earlier package is as it was.
    EXPECT_EQ(base::file::ReadAllText(out + "/StreamingAssets/bundles/_list"), list);
    EXPECT_TRUE(fs::exists(out + "/data/scenes/Launch.scene.json"));
    EXPECT_TRUE(fs::exists(out + "/StreamingAssets/lua/Main.lua"));
    // No half-built folder may stay beside OUT after a refusal.
    EXPECT_FALSE(fs::exists(out + ".tmp"));
}

TEST_F(PackTest, HelpDescribesThePackage) {
    // Help works without PROJECT and OUT and exits with 0, whereas a normal call that lacks them
    // exits with 2.
    Result r = Pack({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("assets/data/"), std::string::npos);
    EXPECT_NE(r.output.find("bundles.json"), std::string::npos);
}
