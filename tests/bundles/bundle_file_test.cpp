// The engine's bundle container, opened from files and from package windows.
#include "platform/engine/bundle_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "bundles/apk_file_system.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/log.h"
#include "platform/engine/shared_file.h"
#include "tests/fixtures/zip_writer.h"

using engine::Asset;
using engine::AssetBundle;
using engine::AssetType;
using engine::BundleWriter;
using engine::TextAsset;

namespace {

// Copies the characters without a terminating zero, so the byte counts checked below equal the
// length of the text: B("a") is one byte.
std::vector<uint8_t> B(std::string_view s) { return {s.begin(), s.end()}; }

// Other tests rely on the order and content of these three entries. The first has a 39-byte name
// and a payload that starts with a UTF-8 BOM, the second is a plain prefab, and the third has an
// empty payload, so a size of zero is covered too. A new first entry would move the offsets that
// DamagedFilesOpenAsNull patches.
std::vector<uint8_t> Sample() {
    BundleWriter w;
    w.Add("Assets/_Resource/Config/BuildConfig.txt", AssetType::Text, B("\xEF\xBB\xBF{\"appVer\":\"1.0.0\"}"));
    w.Add("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Prefab, B("{\"name\":\"Hello\"}"));
    w.Add("Assets/Empty.bytes", AssetType::Text, {});
    return w.ToBytes();
}

// Records whether the bundle closed the stream it kept.
class WatchedStream : public base::MemoryStream {
public:
    // The flag belongs to the test and is written through a plain pointer, so it has to outlive
    // the stream, and with it the bundle that owns the stream.
    WatchedStream(std::vector<uint8_t> d, bool* closed) : base::MemoryStream(std::move(d), false), closed_(closed) {}
    void Close() override {
        *closed_ = true;
        base::MemoryStream::Close();
    }

private:
    bool* closed_;
};

// The list of loaded bundles is shared by the whole process, so each test has to start with it
// empty for its counts to hold. The scratch folder is a member and is removed only after TearDown,
// when the bundles reading from it have already been dropped.
class BundleFileTest : public ::testing::Test {
protected:
    void TearDown() override { AssetBundle::ResetForTests(); }
    fixtures::BundleScratchDir dir_;
};

}  // namespace

TEST_F(BundleFileTest, WriteThenLoadByNameIgnoringCase) {
    std::string path = dir_ / "config.ab";
    {
        // The inner scope ends the writer before the load, so what is checked afterwards comes
        // from the saved file and not from the writer's memory.
        BundleWriter w;
        w.Add("Assets/_Resource/Config/BuildConfig.txt", AssetType::Text, B("{\"appVer\":\"1.0.0\"}"));
        w.Add("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Prefab, B("{\"name\":\"Hello\"}"));
        w.Save(path);
    }
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    // A bundle opened by path is named after the last part of that path, extension included.
    EXPECT_EQ(b->name(), "config.ab");
    // Listing gives the names in the order they were added and in their original case; only lookup
    // ignores case.
    EXPECT_EQ(b->GetAllAssetNames(),
              (std::vector<std::string>{"Assets/_Resource/Config/BuildConfig.txt", "Assets/_Resource/Prefabs/Hello.prefab"}));
    EXPECT_TRUE(b->Contains("assets/_resource/config/buildconfig.TXT"));

    auto* text = b->LoadAsset<TextAsset>("ASSETS/_Resource/Config/BuildConfig.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "{\"appVer\":\"1.0.0\"}");
    // An asset's own name drops both the folder and the extension, unlike the bundle's name above.
    EXPECT_EQ(text->name(), "BuildConfig");
    EXPECT_EQ(b->LoadAsset("assets/_resource/config/buildconfig.txt"), text);  // same object again

    Asset* prefab = b->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Prefab);
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->type(), AssetType::Prefab);
    EXPECT_EQ(prefab->bytes(), B("{\"name\":\"Hello\"}"));
    // The prefab is already loaded at this point, so the type has to be checked for a repeated
    // request as well. A name that exists under another type gives null, the same answer as an
    // unknown name.
    EXPECT_EQ(b->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Texture), nullptr);
    EXPECT_EQ(b->LoadAsset<TextAsset>("Assets/_Resource/Prefabs/Hello.prefab"), nullptr);
    EXPECT_EQ(b->LoadAsset("Assets/missing"), nullptr);
}

// Names are hashed several bytes at a time: a letter in any place, whole
// words or the tail, is found in either case, and the bytes next to the
// letters ('@', '[', '`', '{') and UTF-8 stay themselves.
TEST_F(BundleFileTest, FindsEveryNameInEitherCaseWhateverItsLength) {
    // Ten bytes: letters of both cases, the four ASCII neighbours of the letter ranges, and the
    // two bytes of a UTF-8 character.
    const std::string alphabet = "aZ@[`{m\xC3\xA9Q";
    std::vector<std::string> names;
    // Lengths 1 to 19 leave every possible tail for words of four or eight bytes, and a different
    // length for each name keeps these names distinct.
    for (size_t len = 1; len <= 19; ++len) {
        std::string n;
        // Since 7 and 10 share no factor, ten steps in a row visit all ten bytes, which moves
        // letters through different places. For length 2 the indexes are 2 and 9, giving "@Q"; for
        // length 3 they are 3, 0 and 7.
        for (size_t i = 0; i < len; ++i) n += alphabet[(i * 7 + len) % alphabet.size()];
        names.push_back(n);
    }
    names.push_back("@[");
    names.push_back("`{");  // '@' + 0x20 and '[' + 0x20: other names, not the same one
    names.push_back("\xC3\xA9");
    BundleWriter w;
    // Each payload is the name's own index, so a lookup that lands on the wrong entry shows up as
    // a wrong number and not just as a success.
    for (size_t i = 0; i < names.size(); ++i) w.Add(names[i], AssetType::Text, B(std::to_string(i)));
    std::string path = dir_ / "names.ab";
    w.Save(path);
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    // Switches the case of ASCII letters alone by toggling bit 0x20. Toggling the other bytes
    // would turn "@[" into "`{", which is a separate entry here.
    auto flip = [](std::string s) {
        for (char& c : s)
            if (std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) c ^= 0x20;
        return s;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        for (const std::string& asked : {names[i], flip(names[i])}) {
            auto* t = b->LoadAsset<TextAsset>(asked);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->text(), std::to_string(i));
        }
    }
    // These are the bytes of the upper-case form of the stored "\xC3\xA9". 0x89 and 0xA9 differ
    // only in bit 0x20, so folding that bit in every byte would wrongly find the name.
    EXPECT_FALSE(b->Contains("\xC3\x89"));  // UTF-8 is not folded
    EXPECT_FALSE(b->Contains(std::string_view()));  // no bytes behind it at all
}

// The bundle takes ownership of the stream it is given and goes on reading from it after the load
// returns. It closes the stream when it is unloaded, which the second half observes through
// WatchedStream.
TEST_F(BundleFileTest, OpensFromAStoredPackageEntryAndKeepsTheStream) {
    fixtures::ZipWriter zw;
    // An entry in front pushes the bundle further into the package, so offsets counted from the
    // start of the package instead of the start of the entry would read the wrong bytes.
    zw.AddStored("assets/bundles/other", "xxxxxxxx");
    zw.AddStored("assets/bundles/sample.ab", Sample());
    zw.Save(dir_ / "game.apk");
    BundleSolutionSDK::Android::APKFileSystem apk("bundles", dir_ / "game.apk");

    AssetBundle* b = AssetBundle::LoadFromStream(apk.OpenRead("sample.ab"), "sample.ab");
    ASSERT_NE(b, nullptr);
    auto* text = b->LoadAsset<TextAsset>("Assets/_Resource/Config/BuildConfig.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "{\"appVer\":\"1.0.0\"}");  // BOM dropped from the text...
    EXPECT_EQ(text->bytes().size(), 3u + 18u);         // ...but kept in the bytes
    auto* empty = b->LoadAsset<TextAsset>("Assets/Empty.bytes");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "");

    // Declared before the bundle and read after Unload. The bundle has to be unloaded inside this
    // test, because a later Close would write to a variable that no longer exists.
    bool closed = false;
    AssetBundle* watched = AssetBundle::LoadFromStream(std::make_unique<WatchedStream>(Sample(), &closed));
    ASSERT_NE(watched, nullptr);
    EXPECT_FALSE(closed);
    // The first bundle is still loaded, so two are listed although both hold the same content;
    // unloading one leaves the other in place.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
    watched->Unload(false);
    EXPECT_TRUE(closed);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

// Unload(false) destroys the bundle but leaves the assets loaded from it alive, while Unload(true)
// destroys those assets as well. A Ref turns false once its object is destroyed, which lets the
// test ask about a dead object without touching a dangling pointer.
TEST_F(BundleFileTest, UnloadWithAndWithoutItsObjects) {
    AssetBundle* b1 = AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(Sample(), false));
    ASSERT_NE(b1, nullptr);
    engine::Ref<Asset> kept = b1->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab");
    // Needed because b1 itself must not be used after Unload; the Ref can still be tested.
    engine::Ref<AssetBundle> ref1 = b1;
    b1->Unload(false);
    EXPECT_FALSE(ref1);
    ASSERT_TRUE(kept);
    // The stream is closed by now, so the asset must hold its own bytes and not read them from the
    // bundle on demand.
    EXPECT_EQ(kept->bytes(), B("{\"name\":\"Hello\"}"));

    AssetBundle* b2 = AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(Sample(), false));
    engine::Ref<Asset> dropped = b2->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab");
    b2->Unload(true);
    EXPECT_FALSE(dropped);
    // The asset kept from b1 has the same name and content as the one just destroyed, yet it
    // survives: Unload(true) reaches only the objects of its own bundle.
    EXPECT_TRUE(kept);

    // Destroying a bundle through the engine closes it as well.
    bool closed = false;
    AssetBundle* b3 = AssetBundle::LoadFromStream(std::make_unique<WatchedStream>(Sample(), &closed));
    engine::DestroyImmediate(b3);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// A damaged bundle gives null instead of an exception, and it is not left in the list of loaded
// bundles. Each case starts from a valid file and breaks one thing, so a null can be traced to one
// check.
TEST_F(BundleFileTest, DamagedFilesOpenAsNull) {
    const std::vector<uint8_t> good = Sample();
    // Overwrites bytes in a copy and keeps the length unchanged. The patch has to fit inside the
    // file, since std::copy does not check the end.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        auto v = good;
        std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<long>(at));
        return v;
    };
    // Header: magic 0..3, version 4..7, count 8..11; first entry name length at 12.
    const size_t firstName = 14, firstType = firstName + 39, firstOffset = firstType + 1;
    // With the 39-byte first name, the type byte sits at 14 + 39 = 53, the offset at 54 to 61 and
    // the size at 62 to 69, all numbers little-endian. The size case is all ones: added to an
    // offset in 64 bits it wraps to offset - 1, so a check on the plain sum would let it pass.
    // Offset 1 stays within the file and only fails because it points into the header.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"magic", patched(0, {'Q', 'B', 'N', 'X'})},
        {"version", patched(4, {2, 0, 0, 0})},
        {"count", patched(8, {0xFF, 0xFF, 0xFF, 0x0F})},
        {"name length", patched(12, {0xFF, 0xFF})},
        {"zero name", patched(12, {0, 0})},
        {"type", patched(firstType, {8})},
        {"offset", patched(firstOffset, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"size", patched(firstOffset + 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"offset in table", patched(firstOffset, {1, 0, 0, 0, 0, 0, 0, 0})},
        {"duplicate", [] {
             // The writer refuses names that differ only in case, so the duplicate has to be made
             // by editing finished bytes. Both names have the same length, which leaves the rest
             // of the table valid.
             BundleWriter w;
             w.Add("Assets/A.txt", AssetType::Text, B("a"));
             w.Add("Assets/B.txt", AssetType::Text, B("b"));
             auto v = w.ToBytes();
             const std::string b = "Assets/B.txt";
             auto it = std::search(v.begin(), v.end(), b.begin(), b.end());
             // Index 7 is the letter after "Assets/", so "Assets/B.txt" becomes "Assets/a.txt" and
             // collides with "Assets/A.txt".
             it[7] = 'a';  // equal to the first name ignoring case
             return v;
         }()},
    };
    for (auto& c : cases)
        EXPECT_EQ(AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(c.bytes, false)), nullptr) << c.what;
    // Cut anywhere inside the table or the payloads.
    for (size_t len = 0; len < good.size(); ++len) {
        // The length runs from 0 to one byte short of the full file. Losing just the last byte
        // must already be refused at load, not when the asset is first asked for.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(len));
        ASSERT_EQ(AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(cut, false)), nullptr) << len;
    }
    EXPECT_EQ(AssetBundle::LoadFromFile(dir_ / "missing.ab"), nullptr);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// A refused Add throws and leaves the writer as it was, so the count stays at 1 after three
// failures.
TEST_F(BundleFileTest, WriterRefusesBadNames) {
    BundleWriter w;
    w.Add("Assets/A.txt", AssetType::Text, {});
    EXPECT_THROW(w.Add("assets/a.TXT", AssetType::Text, {}), base::ArgumentException);
    EXPECT_THROW(w.Add("", AssetType::Text, {}), base::ArgumentException);
    // The name length is stored in two bytes, so 65535 is the largest that fits and 70000 would be
    // cut to 4464.
    EXPECT_THROW(w.Add(std::string(70000, 'n'), AssetType::Text, {}), base::ArgumentException);
    EXPECT_EQ(w.size(), 1u);
}

// ---- shared, positioned file reads -------------------------------------------

namespace {

// The descriptor bound is a process-wide setting handed out by reference. The fixture saves it and
// puts it back, so a small bound set by one test does not slow or break the next.
class SharedFileTest : public BundleFileTest {
protected:
    void SetUp() override { savedMax_ = engine::SharedFile::MaxOpenDescriptors(); }
    void TearDown() override {
        engine::SharedFile::MaxOpenDescriptors() = savedMax_;
        BundleFileTest::TearDown();
    }
    // Creates the file or replaces its content, and returns the full path, which is what
    // SharedFile::Open takes.
    std::string Write(const std::string& name, std::string_view text) {
        std::string p = dir_ / name;
        base::file::WriteAllBytes(p, B(text));
        return p;
    }
    static std::string ReadAll(base::Stream& s) {
        auto v = s.ReadToEnd();
        return {v.begin(), v.end()};
    }
    int savedMax_ = 0;
};

}  // namespace

TEST_F(SharedFileTest, OnePathOneDescriptorWindowsKeepTheirOwnPositions) {
    std::string p = Write("f.bin", "0123456789");
    // The count covers the whole process, so the checks compare against this starting value.
    const int before = engine::SharedFile::OpenDescriptors();
    auto a = engine::SharedFile::Open(p);
    auto b = engine::SharedFile::Open(p);
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine::SharedFile::OpenDescriptors(), before + 1);

    // w1 covers bytes 2 to 6, "23456", and w2 asks for 100 bytes from 6 but gets the four that
    // exist. Both cover byte 6, so a shared position would show in either one.
    engine::SharedFileStream w1(a, 2, 5), w2(a, 6, 100);
    uint8_t buf[3];
    ASSERT_EQ(w1.Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, buf + 3), "234");
    EXPECT_EQ(ReadAll(w2), "6789");  // clamped at the end of the file
    EXPECT_EQ(ReadAll(w1), "56");    // w2's reads did not move w1
    EXPECT_EQ(w1.Read(buf, 3), 0);
    // The window is 5 long, so one before its end is position 4 and the read gives "6", the
    // window's last byte and not the file's.
    EXPECT_EQ(w1.Seek(-1, base::SeekOrigin::End), 4);
    EXPECT_EQ(ReadAll(w1), "6");
    EXPECT_THROW(w1.Seek(-1, base::SeekOrigin::Begin), base::IOException);
    EXPECT_THROW(engine::SharedFileStream(a, -1, 1), base::ArgumentOutOfRangeException);
    w1.Close();
    EXPECT_FALSE(w1.CanRead());
    EXPECT_THROW(w1.Read(buf, 1), base::ObjectDisposedException);

    // Each stream holds the file itself, so dropping these two handles leaves w2 as the only
    // holder.
    a.reset(), b.reset();
    w2.Close();  // the last holder closes the descriptor
    EXPECT_EQ(engine::SharedFile::OpenDescriptors(), before);
    // At this level a missing path throws, while AssetBundle::LoadFromFile answers null for one.
    EXPECT_THROW(engine::SharedFile::Open(dir_ / "missing.bin"), base::FileNotFoundException);
}

// Past the bound the least recently read file gives up its descriptor and
// reopens on its next read, but only if the path still names the same file.
TEST_F(SharedFileTest, BoundedDescriptorsReopenOnlyTheSameFile) {
    engine::SharedFile::MaxOpenDescriptors() = 2;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;  // done while the file has no descriptor
        bool readable;
    };
    const Case cases[] = {
        {"untouched", [](const std::string&) {}, true},
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, false},
        {"replaced", [](const std::string& p) {
             std::filesystem::remove(p);
             base::file::WriteAllBytes(p, B("other bytes"));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = Write(std::string(c.name) + ".bin", "first file");
        // Opened but not read, which makes it the least recently used file when the others arrive.
        engine::SharedFileStream s(engine::SharedFile::Open(p));
        std::vector<std::shared_ptr<engine::SharedFile>> others;
        // Three more files against a bound of 2 push out the descriptor of the file under test.
        // They stay held in the vector, so the bound is met by closing descriptors and not by
        // files going away.
        for (int i = 0; i < 3; ++i) others.push_back(engine::SharedFile::Open(Write("o" + std::to_string(i), "x")));
        EXPECT_LE(engine::SharedFile::OpenDescriptors(), 2);
        c.change(p);
        if (c.readable) {
            EXPECT_EQ(ReadAll(s), "first file");
        } else {
            uint8_t buf[4];
            // The read has to reopen the path first. If the file is gone or another one has taken
            // its name, it fails instead of returning foreign bytes such as "othe".
            EXPECT_THROW(s.Read(buf, 4), base::IOException);
        }
        EXPECT_LE(engine::SharedFile::OpenDescriptors(), 2);
    }
    // A replaced path opens as a new file with the new bytes.
    std::string p = dir_ / "replaced.bin";
    // The stream of the loop's last case is gone, so this Open starts afresh on the file that now
    // has the name.
    engine::SharedFileStream fresh(engine::SharedFile::Open(p));
    EXPECT_EQ(ReadAll(fresh), "other bytes");
}

// Reading bundles writes nothing back: neither the first read nor one after
// a reopen updates the access time (a journal write each, on a freshly
// installed game).
TEST_F(SharedFileTest, ReadsLeaveTheAccessTimeAlone) {
    // With room for one descriptor, opening any second file forces the first to reopen.
    engine::SharedFile::MaxOpenDescriptors() = 1;
    std::string p = Write("a.bin", "some bytes");
    // An access time before the modification time is what a read would update.
    const timespec times[2] = {{1000000, 0}, {0, UTIME_OMIT}};
    // UTIME_OMIT leaves the modification time as written just now, so the access time lies far
    // before it. This must come after Write and before the first read.
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    // Uses EXPECT because an ASSERT returns without a value, which a function returning a number
    // cannot do.
    auto atime = [&p] {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_atim.tv_sec;
    };
    engine::SharedFileStream s(engine::SharedFile::Open(p));
    uint8_t buf[4];
    ASSERT_EQ(s.Read(buf, 4), 4);
    auto other = engine::SharedFile::Open(Write("b.bin", "x"));  // takes the only descriptor
    EXPECT_EQ(ReadAll(s), " bytes");
    EXPECT_EQ(atime(), 1000000);
}

// Many bundles opened from files hold a bounded number of descriptors and
// still load every asset; one whose file vanished loads nothing, with an
// error line, and the others go on.
TEST_F(SharedFileTest, ManyFileBundlesShareBoundedDescriptors) {
    // Forty bundles against a bound of 4 make descriptors change hands throughout the loop.
    engine::SharedFile::MaxOpenDescriptors() = 4;
    std::vector<AssetBundle*> bundles;
    for (int i = 0; i < 40; ++i) {
        BundleWriter w;
        w.Add("Assets/t" + std::to_string(i) + ".txt", AssetType::Text, B("text " + std::to_string(i)));
        w.Save(dir_ / ("b" + std::to_string(i) + ".ab"));
        bundles.push_back(AssetBundle::LoadFromFile(dir_ / ("b" + std::to_string(i) + ".ab")));
        ASSERT_NE(bundles.back(), nullptr);
    }
    EXPECT_LE(engine::SharedFile::OpenDescriptors(), 4);
    std::filesystem::remove(dir_ / "b0.ab");  // its descriptor was closed for the bound
    std::vector<std::string> errors;
    // Collects errors only, through a reference to the local vector, so the handler has to be
    // removed while that vector still exists.
    int sub = engine::Debug::rawMessageReceived().Add(
        [&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    // The bundle opened without trouble while its file was there. The payload is read at this
    // call, and that needs the path again.
    EXPECT_EQ(bundles[0]->LoadAsset("Assets/t0.txt"), nullptr);
    for (int i = 1; i < 40; ++i) {
        auto* t = dynamic_cast<TextAsset*>(bundles[static_cast<size_t>(i)]->LoadAsset("Assets/t" + std::to_string(i) + ".txt"));
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->text(), "text " + std::to_string(i));
    }
    engine::Debug::rawMessageReceived().Remove(sub);
    // Exactly one error also shows that the other 39 loads, each of which may have had to reopen
    // its file, logged none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Failed to load asset Assets/t0.txt"), std::string::npos);
    EXPECT_LE(engine::SharedFile::OpenDescriptors(), 4);
    for (auto* b : bundles) b->Unload(true);
    // Unloading every bundle releases its file, so no descriptor stays behind.
    EXPECT_EQ(engine::SharedFile::OpenDescriptors(), 0);
}
