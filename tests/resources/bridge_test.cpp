// The bundle file access bridge over real files: the package folder (or the
// package zip on Android), the download folder, pack files.
#include <fstream>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/player.h"
#include "platform/engine/shared_file.h"
#include "resources/sdk/asset_bundler_loader.h"
#include "resources/sdk/file_manager.h"
#include "tests/fixtures/zip_writer.h"
#include "tests/resources/res_test_support.h"

namespace restest {
namespace {

using BundleSolutionSDK::Location;
using qorv::vkt::sdk::AssetBundlerLoader;
using qorv::vkt::sdk::FileManager;

// Builds the bytes of a bundle that holds one text asset, so a test can tell which copy of a
// bundle was opened by the text it gives back.
std::vector<uint8_t> OneText(const std::string& path, const std::string& text) {
    return BundleOf({{path, engine::AssetType::Text, text}});
}

// A null bundle and a missing or non-text asset give two different marker strings, so a failed
// comparison shows which step went wrong without dereferencing null.
std::string TextIn(engine::AssetBundle* b, const std::string& path) {
    if (!b) return "<no bundle>";
    auto* t = dynamic_cast<engine::TextAsset*>(b->LoadAsset(path));
    return t ? t->text() : "<no asset>";
}

// Gives each test a real package folder and persistent folder, then opens bundles through an
// AssetBundlerLoader. A test writes its files, calls StartPlayer and uses the bridge. The
// catalogue `_build` has one block per bundle: a line with the name and, after a colon, its direct
// dependencies, then asset paths indented by a space, then an empty line.
class Bridge : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        root = scratch() / "work";  // inside the fixture's scratch folder, removed with it
        std::filesystem::create_directories(root / "streaming" / "bundles");
        std::filesystem::create_directories(root / "persist");
    }
    // Taken down in the reverse order of StartPlayer: the bridge goes before the player it was
    // made under, and the base fixture comes last.
    void TearDown() override {
        bridge.reset();
        player.reset();
        ResFixture::TearDown();
    }
    // On Android dataPath names the package zip that stands in for the streaming folder; the
    // folder tests leave it empty.
    void StartPlayer(engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer,
                     std::string dataPath = {}) {
        engine::PlayerConfig config;
        config.application.platform = platform;
        config.application.dataPath = std::move(dataPath);
        config.application.streamingAssetsPath = (root / "streaming").string();
        config.application.persistentDataPath = (root / "persist").string();
        player = std::make_unique<engine::Player>(config);
        Listen();
        bridge = std::make_shared<AssetBundlerLoader>();
        // The player has to exist by now, because the FileManager constructor creates its folders
        // under the persistent path configured above. Init comes last, once the bridge has its
        // file manager.
        bridge->mFileManager = std::make_shared<FileManager>();
        bridge->Init();
    }
    std::string Initial(const std::string& name) const { return (root / "streaming" / "bundles" / name).string(); }
    std::string Download(const std::string& name) const { return (root / "persist" / "download" / name).string(); }
    // Creates parent folders first, so names such as sub/k.ab work without further setup.
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        base::file::WriteAllBytes(path, bytes);
    }
    static void Write(const std::string& path, const std::string& text) {
        Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    }

    std::filesystem::path root;
    std::unique_ptr<engine::Player> player;
    std::shared_ptr<AssetBundlerLoader> bridge;
};

TEST_F(Bridge, DownloadFolderComesBeforeThePackage) {
    // main.ab will exist in both places and only.ab just in the package, which covers the
    // preference as well as the fallback.
    Write(Initial("_build"), "main.ab\n Assets/a.txt\n\nonly.ab\n Assets/o.txt\n\n");
    Write(Initial("main.ab"), OneText("Assets/a.txt", "package"));
    Write(Initial("only.ab"), OneText("Assets/o.txt", "package only"));
    StartPlayer();
    // Written after Init, so the bridge has to look in the download folder when it loads, not from
    // a list made at startup.
    Write(Download("main.ab"), OneText("Assets/a.txt", "download"));

    auto req = bridge->LoadBundleAsync("main.ab");
    ASSERT_TRUE(req);
    EXPECT_EQ(TextIn(req->assetBundle(), "Assets/a.txt"), "download");
    // Unloads the first copy, so the synchronous load below is a separate open that has to make
    // the same choice.
    req->assetBundle()->Unload(true);
    EXPECT_EQ(TextIn(bridge->LoadBundle("main.ab"), "Assets/a.txt"), "download");
    auto only = bridge->LoadBundleAsync("only.ab");
    ASSERT_TRUE(only);
    EXPECT_EQ(TextIn(only->assetBundle(), "Assets/o.txt"), "package only");
    // A bundle found in neither place gives null from both calls, not an exception.
    EXPECT_EQ(bridge->LoadBundleAsync("absent.ab"), nullptr);
    EXPECT_EQ(bridge->LoadBundle("absent.ab"), nullptr);
}

TEST_F(Bridge, SynchronousOpensAreCountedInTheLog) {
    Write(Initial("_build"), "x.ab\n Assets/x.txt\n\ny.ab\n Assets/y.txt\n\n");
    Write(Initial("x.ab"), OneText("Assets/x.txt", "x"));
    Write(Initial("y.ab"), OneText("Assets/y.txt", "y"));
    StartPlayer();
    ASSERT_TRUE(bridge->LoadBundleAsync("x.ab"));  // not counted
    EXPECT_TRUE(bridge->LoadBundle("x.ab"));
    EXPECT_TRUE(bridge->LoadBundle("y.ab"));
    // The failed open still takes number 2: the counter goes up per synchronous call, whatever its
    // result.
    EXPECT_EQ(bridge->LoadBundle("nope.ab"), nullptr);
    EXPECT_TRUE(Logged("LoadBundle:0 - x.ab"));
    EXPECT_TRUE(Logged("LoadBundle:1 - y.ab"));
    EXPECT_TRUE(Logged("LoadBundle:2 - nope.ab"));
}

TEST_F(Bridge, CatalogueAnswersNamesAndDependencies) {
    Write(Initial("_build"),
          "a.ab:b.ab,c.ab\n Assets/A.prefab\n\nb.ab:d.ab\n Assets/B.txt\n\nc.ab\n\nd.ab\n\n");
    StartPlayer();
    // The lookup ignores case, while the bundle name comes back as the catalogue spells it.
    EXPECT_EQ(bridge->GetBundleName("assets/a.PREFAB"), std::optional<std::string>("a.ab"));
    EXPECT_EQ(bridge->GetBundleName("Assets/none"), std::nullopt);
    // The result is the full closure without the bundle itself: d.ab is no direct dependency of
    // a.ab and arrives through b.ab.
    EXPECT_EQ(bridge->GetBundleDependencies("a.ab"), (std::vector<std::string>{"b.ab", "c.ab", "d.ab"}));
}

TEST_F(Bridge, SharedBundleListsOutliveLaterLookupsAndTheBridge) {
    // The lists view the catalogue's kept closures: closures computed later
    // must not move them, and a request may outlive the bridge that made it.
    std::string build = "a.ab:b.ab,c.ab\n Assets/A.prefab\n\nb.ab:d.ab\n\nc.ab\n\nd.ab\n\n";
    // 200 more bundles, each with its own closure, make the kept collection grow after the first
    // lists were handed out.
    for (int i = 0; i < 200; ++i) build += "n" + std::to_string(i) + ".ab:d.ab\n\n";
    Write(Initial("_build"), build);
    StartPlayer();
    auto a = bridge->GetBundleNameArray("a.ab");
    auto again = bridge->GetBundleNameArray("a.ab");
    // Each list has the bundle itself plus d.ab, hence 2. Asking for them forces the later
    // closures to be computed while a and again are still held.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(bridge->GetBundleNameArray("n" + std::to_string(i) + ".ab")->size(), 2u);
    // A name the catalogue doesn't know still gives a list, holding just that name.
    auto unknown = bridge->GetBundleNameArray("zz.ab");
    // The lists are read only after the bridge is gone, so they must keep alive the data they
    // view.
    bridge.reset();
    ASSERT_TRUE(a);
    // Unlike GetBundleDependencies, this list starts with the bundle itself and then gives its
    // closure.
    EXPECT_EQ(a->ToStrings(), (std::vector<std::string>{"a.ab", "b.ab", "c.ab", "d.ab"}));
    EXPECT_EQ((*a)[0], "a.ab");
    EXPECT_EQ((*a)[3], "d.ab");
    EXPECT_EQ(again->ToStrings(), a->ToStrings());
    EXPECT_EQ(unknown->ToStrings(), std::vector<std::string>{"zz.ab"});
}

TEST_F(Bridge, FileManagerOverTheFolders) {
    Write(Initial("_build"), "k.ab\n\n");
    Write(Initial("k.ab"), std::string("12345"));
    // A directory among the bundles, which the length lookup and the file listing below both have
    // to pass over.
    std::filesystem::create_directories(root / "streaming" / "bundles" / "sub");
    StartPlayer();
    FileManager& fm = *bridge->mFileManager;
    // The constructor made both folders under persistent data.
    EXPECT_TRUE(std::filesystem::is_directory(root / "persist" / "download"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "persist" / "update"));
    EXPECT_TRUE(fm.Exists(Location::Initial, "k.ab"));
    EXPECT_FALSE(fm.Exists(Location::Download, "k.ab"));
    EXPECT_EQ(fm.GetLength(Location::Initial, "k.ab"), 5);
    // A missing file in a folder has length 0, the same as an empty one; FindLength tells the two
    // apart.
    EXPECT_EQ(fm.GetLength(Location::Download, "k.ab"), 0);
    // One look answers what Exists and GetLength would: a folder or a missing
    // file is none, an empty file is there with length 0.
    Write(Initial("empty.ab"), std::string());
    EXPECT_EQ(fm.FindLength(Location::Initial, "k.ab"), std::optional<int64_t>(5));
    EXPECT_EQ(fm.FindLength(Location::Initial, "empty.ab"), std::optional<int64_t>(0));
    EXPECT_EQ(fm.FindLength(Location::Initial, "sub"), std::nullopt);
    EXPECT_EQ(fm.FindLength(Location::Download, "k.ab"), std::nullopt);
    // A name that climbs out of its root throws here too, and isn't reported as a plain missing
    // file.
    EXPECT_THROW(fm.FindLength(Location::Download, "../escape"), base::ArgumentException);
    // Deleting from the package location does nothing: the file is still there on the next line,
    // while the same call on the Update location removes its file.
    fm.Delete(Location::Initial, "k.ab");
    EXPECT_TRUE(fm.Exists(Location::Initial, "k.ab"));
    fm.Copy(Location::Initial, "k.ab", Location::Update, "k2.ab");
    EXPECT_EQ(fm.GetLength(Location::Update, "k2.ab"), 5);
    fm.Delete(Location::Update, "k2.ab");
    EXPECT_FALSE(fm.Exists(Location::Update, "k2.ab"));
    auto files = fm.GetFiles(Location::Initial);
    // The listing promises no order, so it is sorted before the comparison. The folder sub is not
    // part of it.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"_build", "empty.ab", "k.ab"}));
    // 9 is cast in to stand for a location that the file manager has no path for.
    EXPECT_THROW(fm.LocationToPath(static_cast<Location>(9)), base::DirectoryNotFoundException);
    // Names from data never leave their root.
    EXPECT_THROW(fm.GetPath(Location::Download, "../escape"), base::ArgumentException);
}

// Opening the target would truncate the source: every spelling of the same
// file is refused and the file keeps its bytes.
TEST_F(Bridge, CopyOntoItselfIsRefusedAndKeepsTheFile) {
    Write(Initial("k.ab"), std::string("12345"));
    Write(Download("k.ab"), std::string("12345"));
    Write(Download("sub/k.ab"), std::string("12345"));
    StartPlayer();
    FileManager& fm = *bridge->mFileManager;
    // One copy within a single location; the two names differ in spelling at most and lead to the
    // same file.
    struct Case {
        Location from;
        const char* name;
        Location to;
        const char* name2;
    };
    const Case cases[] = {
        {Location::Download, "k.ab", Location::Download, "k.ab"},
        {Location::Download, "k.ab", Location::Download, "./k.ab"},
        {Location::Download, "sub/k.ab", Location::Download, "sub//k.ab"},
        {Location::Initial, "k.ab", Location::Initial, "./k.ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.name2);
        EXPECT_THROW(fm.Copy(c.from, c.name, c.to, c.name2), base::IOException);
        // The length is still 5, so the refusal came before the target was opened for writing.
        EXPECT_EQ(fm.GetLength(c.from, c.name), 5);
    }
    // Same name in another root is a real copy.
    fm.Copy(Location::Download, "k.ab", Location::Update, "k.ab");
    EXPECT_EQ(fm.GetLength(Location::Update, "k.ab"), 5);
}

TEST_F(Bridge, BundleInsideAPackFile) {
    auto bundle = OneText("Assets/p.txt", "packed");
    // Junk around the bundle's bytes.
    std::string pack(100, '\xEE');
    // The bundle starts right after 100 filler bytes, the offset that the catalogue line below
    // gives.
    pack.append(reinterpret_cast<const char*>(bundle.data()), bundle.size());
    pack.append(50, '\xEE');
    // The @ line places the bundle inside another file as name/offset/length. No packed.ab is
    // written to disk, so the load can succeed only through this line.
    Write(Initial("_build"), "packed.ab\n@group.pack/100/" + std::to_string(bundle.size()) + "\n Assets/p.txt\n\n");
    Write(Initial("group.pack"), pack);
    StartPlayer();
    auto req = bridge->LoadBundleAsync("packed.ab");
    ASSERT_TRUE(req);
    EXPECT_EQ(TextIn(req->assetBundle(), "Assets/p.txt"), "packed");
    req->assetBundle()->Unload(true);
    // The synchronous path has to apply the same offset and length as the asynchronous one.
    EXPECT_EQ(TextIn(bridge->LoadBundle("packed.ab"), "Assets/p.txt"), "packed");
}

TEST_F(Bridge, AndroidReadsTheStoredEntriesOfThePackage) {
    const std::string build = "main.ab\n Assets/a.txt\n\n";
    // Entries under assets/bundles/ make up the Initial location. One lies a folder deeper and one
    // outside that prefix, to test where lookups and listings stop.
    fixtures::ZipWriter zip;
    zip.AddStored("assets/bundles/_build", build);
    zip.AddStored("assets/bundles/main.ab", OneText("Assets/a.txt", "from apk"));
    zip.AddStored("assets/bundles/sub/deep.ab", "x");
    zip.AddStored("assets/other/main.ab", "not this one");
    const std::string apk = (root / "game.apk").string();
    zip.Save(apk);
    // The package folder on disk holds a different bundle: it must not be read.
    Write(Initial("_build"), build);
    // The same names with another text: had the folder been read, the asset would say "from
    // folder".
    Write(Initial("main.ab"), OneText("Assets/a.txt", "from folder"));
    StartPlayer(engine::RuntimePlatform::Android, apk);
    FileManager& fm = *bridge->mFileManager;
    // Package entries are found without regard to case.
    EXPECT_TRUE(fm.Exists(Location::Initial, "MAIN.AB"));
    EXPECT_FALSE(fm.Exists(Location::Initial, "absent.ab"));
    EXPECT_EQ(fm.GetLength(Location::Initial, "sub/deep.ab"), 1);
    // In the package a missing entry throws, whereas the folder form of GetLength returns 0.
    EXPECT_THROW(fm.GetLength(Location::Initial, "absent.ab"), base::FileNotFoundException);
    auto files = fm.GetFiles(Location::Initial);
    std::sort(files.begin(), files.end());
    // Only direct children are listed: sub/deep.ab can be reached by name but doesn't appear, and
    // assets/other stays out.
    EXPECT_EQ(files, (std::vector<std::string>{"_build", "main.ab"}));

    auto req = bridge->LoadBundleAsync("main.ab");
    ASSERT_TRUE(req);
    engine::AssetBundle* b = req->assetBundle();
    // The bundle reads its payload later, through the window it keeps open.
    EXPECT_EQ(TextIn(b, "Assets/a.txt"), "from apk");
    // Unloading first makes the synchronous load below open the package entry anew.
    b->Unload(true);
    EXPECT_EQ(TextIn(bridge->LoadBundle("main.ab"), "Assets/a.txt"), "from apk");
}

// The road as the script-facing manager builds it: the bridge opens, the
// catalogue gives each asset its bundle and every dependency.
class BridgeRoad : public Bridge {
protected:
    void TearDown() override {
        // The limit is static and shared by the whole process, so a test that lowers it must not
        // pass it on to the next one.
        engine::SharedFile::MaxOpenDescriptors() = savedMax_;
        Bridge::TearDown();
    }
    // Makes the bridge the manager's loader and installs the asset lookup before Init. Call it
    // after StartPlayer, and again for each new bridge.
    res::ResourceManager& Road() {
        res::ResourceManager::m_AssetBundleLoader = bridge;
        auto& f = res::ResourceManager::Singleton();
        // Holds a raw pointer to the bridge, so no lookup may run once the bridge has been reset.
        // A path the catalogue doesn't know gives null.
        f.GetResConfig = [b = bridge.get()](const std::string& p) -> res::IResConfigPtr {
            auto name = b->GetBundleName(p);
            if (!name) return nullptr;
            // The asset's own bundle comes first and its dependencies follow, so names.front() is
            // the bundle that holds the asset.
            std::vector<std::string> names{*name};
            for (auto& d : b->GetBundleDependencies(*name)) names.push_back(std::move(d));
            return std::make_shared<res::BundleResConfig>(p, std::move(names));
        };
        f.Init(true);
        return f;
    }
    // Asks for `path`; the answer's text lands in answers[path] ("<none>" for null).
    void Ask(res::ResourceManager& f, const std::string& path) {
        int idx = f.LoadResourceAsync(path, 0);
        // A negative index means no request was made and no callback will come, so the answer is
        // filled in here; otherwise Run would wait for it.
        if (idx < 0) {
            answers[path] = "<refused>";
            return;
        }
        // The path is captured by value because the callback runs in a later tick, after Ask has
        // returned.
        f.RegisterCallBack(idx, [this, path](int, res::ObjectRef o) { answers[path] = TextOf(o); });
    }
    // Steps the player and then the manager until enough answers are in or the ticks run out.
    // answersWanted counts all entries in the map, earlier ones included, so a test that has 2
    // answers and waits for one more passes 3.
    void Run(size_t answersWanted, int maxTicks = 20000) {
        for (int i = 0; i < maxTicks && answers.size() < answersWanted; ++i) {
            player->Frame(0.016);
            Tick();
        }
    }
    // Counts this process's open descriptors through Linux's /proc. The listing holds one itself,
    // but it does so in every call, so it cancels out when two counts are compared.
    static int ProcessDescriptors() {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
        return n;
    }
    // Plain writes: thousands of files, no need for atomic ones here.
    static void Put(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    }
    std::map<std::string, std::string> answers;
    // Read when the fixture is built, before a test body can change the limit.
    int savedMax_ = engine::SharedFile::MaxOpenDescriptors();
};

// 5,000 small bundles, each with a dependency, all open at once, from the
// package folder and from the Android package: every load is answered and
// the process's descriptors stay bounded.
TEST_F(BridgeRoad, FiveThousandOpenBundlesKeepDescriptorsBounded) {
    constexpr int kBundles = 5000;
    std::string build = "shared.ab\n Assets/shared.txt\n\n";
    for (int i = 0; i < kBundles; ++i)
        build += "b" + std::to_string(i) + ".ab:shared.ab\n Assets/a" + std::to_string(i) + ".txt\n\n";
    // A negative index stands for the shared bundle that all the others depend on.
    auto bundleOf = [](int i) {
        return i < 0 ? OneText("Assets/shared.txt", "shared") : OneText("Assets/a" + std::to_string(i) + ".txt", "text " + std::to_string(i));
    };
    const struct {
        const char* name;
        engine::RuntimePlatform platform;
    } cases[] = {{"folder", engine::RuntimePlatform::LinuxPlayer}, {"package", engine::RuntimePlatform::Android}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string apk;
        // The package case puts the same catalogue and bundles into one zip, so each open bundle
        // is a window into a single file; the folder case has a file for each.
        if (c.platform == engine::RuntimePlatform::Android) {
            fixtures::ZipWriter zip;
            zip.AddStored("assets/bundles/_build", build);
            zip.AddStored("assets/bundles/shared.ab", bundleOf(-1));
            for (int i = 0; i < kBundles; ++i) zip.AddStored("assets/bundles/b" + std::to_string(i) + ".ab", bundleOf(i));
            apk = (root / "game.apk").string();
            zip.Save(apk);
        } else {
            Put(Initial("_build"), std::vector<uint8_t>(build.begin(), build.end()));
            Put(Initial("shared.ab"), bundleOf(-1));
            for (int i = 0; i < kBundles; ++i) Put(Initial("b" + std::to_string(i) + ".ab"), bundleOf(i));
        }
        StartPlayer(c.platform, apk);
        auto& f = Road();
        // Taken after the player and the manager are up, so their own descriptors don't count
        // against the limit.
        const int before = ProcessDescriptors();
        answers.clear();
        // All loads are requested before the first tick, which puts the whole load on the manager
        // at once.
        for (int i = 0; i < kBundles; ++i) Ask(f, "Assets/a" + std::to_string(i) + ".txt");
        Run(kBundles);
        ASSERT_EQ(answers.size(), static_cast<size_t>(kBundles));
        // Mismatches are added up, so a broken run reports one number and not thousands of
        // failures.
        int wrong = 0;
        for (int i = 0; i < kBundles; ++i) wrong += answers["Assets/a" + std::to_string(i) + ".txt"] != "text " + std::to_string(i);
        EXPECT_EQ(wrong, 0);
        // 5000 bundles plus the shared one, which is loaded once however many depend on it.
        EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), static_cast<size_t>(kBundles + 1));
        EXPECT_LE(engine::SharedFile::OpenDescriptors(), engine::SharedFile::MaxOpenDescriptors());
        // Compares against the operating system's count too, so descriptors that SharedFile
        // doesn't count would show up here.
        EXPECT_LE(ProcessDescriptors(), before + engine::SharedFile::MaxOpenDescriptors());
        // The manager and the loaded bundles are cleared while the bridge still exists; the next
        // case then starts with a new player and bridge.
        res::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
        EXPECT_EQ(engine::SharedFile::OpenDescriptors(), 0);  // unloaded bundles closed what they held
        bridge.reset();
        player.reset();
    }
}

// A bundle whose file vanished after the catalogue was read fails its
// requests by the loader's rules (error lines, a null result; a scene load
// reports error 1), and the next load of a good bundle works.
TEST_F(BridgeRoad, BundleWhoseFileVanishedFailsItsRequestsAndTheNextLoadWorks) {
    Write(Initial("_build"),
          "gone.ab\n Assets/gone.txt\n\nscene.ab\n Assets/Scenes/S.scene\n\nopened.ab\n Assets/o1.txt\n Assets/o2.txt\n\n"
          "good.ab\n Assets/good.txt\n\nother.ab\n Assets/other.txt\n\n");
    Write(Initial("gone.ab"), OneText("Assets/gone.txt", "gone"));
    Write(Initial("scene.ab"), BundleOf({{"Assets/Scenes/S.scene", engine::AssetType::Scene, SceneJson("S", "SRoot")}}));
    Write(Initial("opened.ab"), BundleOf({{"Assets/o1.txt", engine::AssetType::Text, "o1"}, {"Assets/o2.txt", engine::AssetType::Text, "o2"}}));
    Write(Initial("good.ab"), OneText("Assets/good.txt", "good"));
    Write(Initial("other.ab"), OneText("Assets/other.txt", "other"));
    StartPlayer();
    // With room for one descriptor, opening another bundle makes SharedFile close the earlier one.
    // This matters on Linux, where a removed file stays readable through a descriptor that is
    // still open.
    engine::SharedFile::MaxOpenDescriptors() = 1;
    auto& f = Road();
    std::vector<int> sceneErrors;
    // Load states other than Error are ignored, so the vector ends up with one code per reported
    // failure.
    f.RegisterSceneLoadedCallBack([&](const std::string&, res::callback::LoadSceneState s, float, int e) {
        if (s == res::callback::LoadSceneState::Error) sceneErrors.push_back(e);
    });
    // Forces the catalogue to be read while the files still exist, so the later failures come from
    // opening bundles and not from lookup.
    ASSERT_EQ(bridge->GetBundleName("Assets/gone.txt"), "gone.ab");  // the catalogue is read
    // opened.ab is open, and gives up its descriptor to other.ab's.
    Ask(f, "Assets/o1.txt");
    Run(1);
    // Opening other.ab takes the only descriptor, so the next read from opened.ab has to open its
    // file again.
    Ask(f, "Assets/other.txt");
    Run(2);
    ASSERT_EQ(answers["Assets/o1.txt"], "o1");
    ASSERT_EQ(answers["Assets/other.txt"], "other");
    for (const char* n : {"gone.ab", "scene.ab", "opened.ab"}) std::filesystem::remove(Initial(n));
    // Drops earlier lines, so the messages checked below can only come from the failing loads.
    logs.clear();

    Ask(f, "Assets/gone.txt");
    // opened.ab is still loaded but o2 was never read from it, so this request gets past the
    // bundle load and fails at the asset read.
    Ask(f, "Assets/o2.txt");
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    // A third answer never comes, so this runs all 30 ticks, which give the three failures time to
    // be reported.
    Run(3, 30);
    // Failed requests are recycled without a result: their callbacks never run.
    EXPECT_EQ(answers.count("Assets/gone.txt"), 0u);
    EXPECT_EQ(answers.count("Assets/o2.txt"), 0u);
    EXPECT_TRUE(Logged("Failed to LoadBundleAsync: gone.ab"));
    EXPECT_TRUE(Logged("4Load Resource Failed!! resPath = Assets/gone.txt"));
    EXPECT_TRUE(Logged("Failed to load asset Assets/o2.txt from bundle opened.ab"));
    EXPECT_TRUE(Logged("opened.ab 资源不存在 Assets/o2.txt ！！！"));
    EXPECT_TRUE(Logged("Failed to LoadBundleAsync: scene.ab"));
    // One code in the list: the failed scene load is reported exactly once.
    EXPECT_EQ(sceneErrors, std::vector<int>{1});

    Ask(f, "Assets/good.txt");
    // Two answers are left from before the files were removed, so 3 waits for the good one. It
    // arrives only if the failed requests don't block the manager.
    Run(3);
    EXPECT_EQ(answers["Assets/good.txt"], "good");
}

}  // namespace
}  // namespace restest
