#include "update/script_package_unpacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "tests/fixtures/zip_writer.h"
#include "tests/update/zip_build.h"

using update_test::BuildZip;
using update_test::ScratchDir;
using update_test::ZipItem;

namespace {

constexpr const char* kPassword = "Kq7wPm3T";

std::string Binary(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

std::vector<std::string> FilesUnder(const std::string& dir) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(dir)) return out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        out.push_back(std::filesystem::relative(e.path(), dir).string() + (e.is_directory() ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

class UnpackTest : public ::testing::Test {
protected:
    ScriptPackageUnpackResult Unpack(const std::string& zip, const std::string& target,
                                     const std::string& password = kPassword) {
        return ScriptPackageUnpacker::Unpack(zip, target, password, buffer_);
    }
    // The message of the IOException the unpack throws ("" when none).
    std::string UnpackError(const std::string& zip, const std::string& target,
                            const std::string& password = kPassword) {
        try {
            Unpack(zip, target, password);
        } catch (const base::IOException& e) {
            return e.what();
        }
        return "";
    }

    ScratchDir dir_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(2048);
};

}  // namespace

TEST_F(UnpackTest, EveryEncryptionAndCompressionRoundTrips) {
    const std::string big = Binary(70000);  // many 2,048-byte reads
    struct Case {
        uint16_t encryption;
        int32_t compression;
    } cases[] = {
        {ZIP_EM_TRAD_PKWARE, ZIP_CM_DEFLATE}, {ZIP_EM_TRAD_PKWARE, ZIP_CM_STORE},
        {ZIP_EM_AES_128, ZIP_CM_DEFLATE},     {ZIP_EM_AES_256, ZIP_CM_DEFLATE},
        {ZIP_EM_NONE, ZIP_CM_DEFLATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "encryption " << c.encryption << " compression " << c.compression);
        const std::string zip = dir_ / "p.zip";
        const std::string out = dir_ / ("out" + std::to_string(c.encryption) + "_" + std::to_string(c.compression));
        BuildZip(zip,
                 {{"Main.lua", "print('main')\n", c.encryption, c.compression},
                  {"Logic/", "", ZIP_EM_NONE, ZIP_CM_STORE},
                  {"Logic/Game.lua", "Game = {}\n", c.encryption, c.compression},
                  {"Logic/Deep/Data.bytes", big, c.encryption, c.compression},
                  {"Empty/", "", ZIP_EM_NONE, ZIP_CM_STORE}},
                 kPassword);
        ScriptPackageUnpackResult r = Unpack(zip, out);
        EXPECT_EQ(r.files, 3u);
        EXPECT_EQ(r.directories, 2u);
        EXPECT_EQ(base::file::ReadAllText(out + "/Main.lua"), "print('main')\n");
        EXPECT_EQ(base::file::ReadAllText(out + "/Logic/Game.lua"), "Game = {}\n");
        auto bytes = base::file::ReadAllBytes(out + "/Logic/Deep/Data.bytes");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
        EXPECT_TRUE(base::file::DirectoryExists(out + "/Empty"));
    }
}

TEST_F(UnpackTest, ArchiveOfTheZipToolUnpacks) {
    // The packaging side may be the command-line tool: same format.
    const std::string src = dir_ / "src";
    base::file::CreateDirectories(src + "/Logic/UI");
    base::file::WriteAllText(src + "/Main.lua", "function Main() end\n");
    base::file::WriteAllText(src + "/Logic/UI/Panel.lua", std::string(5000, 'x'));
    base::file::WriteAllText(src + "/Logic/empty.lua", "");
    ASSERT_TRUE(update_test::Shell("cd '" + src + "' && zip -q -r -P " + kPassword + " ../tool.zip ."));

    Unpack(dir_ / "tool.zip", dir_ / "out");
    EXPECT_EQ(FilesUnder(dir_ / "out"),
              (std::vector<std::string>{"Logic/", "Logic/UI/", "Logic/UI/Panel.lua", "Logic/empty.lua", "Main.lua"}));
    EXPECT_EQ(base::file::ReadAllText(dir_ / "out/Logic/UI/Panel.lua"), std::string(5000, 'x'));
    EXPECT_EQ(base::file::Length(dir_ / "out/Logic/empty.lua"), 0);
}

TEST_F(UnpackTest, EmptyEntryIsWrittenAndTheUnpackGoesOn) {
    const std::string zip = dir_ / "p.zip";
    BuildZip(zip,
             {{"a.lua", "A", ZIP_EM_TRAD_PKWARE, ZIP_CM_DEFLATE},
              {"sub/empty.lua", "", ZIP_EM_NONE, ZIP_CM_STORE},  // compressed size 0
              {"sub/b.lua", "B", ZIP_EM_TRAD_PKWARE, ZIP_CM_DEFLATE}},
             kPassword);
    ScriptPackageUnpackResult r = Unpack(zip, dir_ / "out");
    EXPECT_EQ(r.files, 3u);
    EXPECT_EQ(base::file::Length(dir_ / "out/sub/empty.lua"), 0);
    EXPECT_EQ(base::file::ReadAllText(dir_ / "out/sub/b.lua"), "B");
}

TEST_F(UnpackTest, BadEntryNameFailsBeforeAnythingIsWritten) {
    const char* badNames[] = {"../evil.lua", "/abs.lua", "a/../../evil.lua", "a\\..\\..\\evil.lua",
                              "C:/evil.lua", "./", "lua/../../evil.lua"};
    for (const char* bad : badNames) {
        SCOPED_TRACE(bad);
        ScratchDir root;
        const std::string zip = root / "p.zip";
        const std::string target = root / "LuaScripts/lua";
        // A good entry first: the check runs over every name before writing.
        BuildZip(zip, {{"good.lua", "ok"}, {bad, "evil"}}, kPassword);
        const std::string error = UnpackError(zip, target);
        EXPECT_NE(error.find("bad entry name"), std::string::npos) << error;
        EXPECT_TRUE(FilesUnder(target).empty());
        EXPECT_EQ(FilesUnder(root.path()), (std::vector<std::string>{"p.zip"}));
        EXPECT_FALSE(std::filesystem::exists("/abs.lua"));
    }
}

TEST_F(UnpackTest, FailuresAreClearAndNeverShowThePassword) {
    const std::string zip = dir_ / "p.zip";
    BuildZip(zip, {{"a.lua", "A"}}, kPassword);
    const std::string plain = dir_ / "plain.zip";
    BuildZip(plain, {{"a.lua", std::string(3000, 'a'), ZIP_EM_NONE, ZIP_CM_STORE}}, "");
    // A flipped data byte of a stored entry: the CRC check must catch it.
    auto bytes = base::file::ReadAllBytes(plain);
    bytes[30 + 5 + 100] ^= 0xFF;  // local header (30) + name (5) + into the data
    const std::string damaged = dir_ / "damaged.zip";
    base::file::WriteAllBytes(damaged, bytes);
    const std::string truncated = dir_ / "truncated.zip";
    bytes.resize(bytes.size() / 2);
    base::file::WriteAllBytes(truncated, bytes);
    const std::string garbage = dir_ / "garbage.zip";
    base::file::WriteAllText(garbage, "this is not a zip archive at all, just text");

    // A wrong password that passes the one-byte password check: the entry
    // opens and decrypts to garbage.
    std::string passesCheck;
    {
        int err = 0;
        zip_t* za = zip_open(zip.c_str(), ZIP_RDONLY, &err);
        ASSERT_NE(za, nullptr);
        for (int i = 0; i < 100000 && passesCheck.empty(); ++i) {
            const std::string candidate = "Wrong" + std::to_string(i);
            if (zip_file_t* f = zip_fopen_index_encrypted(za, 0, 0, candidate.c_str())) {
                zip_fclose(f);
                passesCheck = candidate;
            }
        }
        zip_discard(za);
        ASSERT_FALSE(passesCheck.empty());
    }

    struct Case {
        std::string zip;
        std::string password;
        std::string expected;
    } cases[] = {
        {zip, "WrongPw9", "wrong password"},
        {zip, passesCheck, "wrong password"},
        {zip, "", "no password"},
        {damaged, "", "CRC"},
        {truncated, "", "Cannot unpack"},
        {garbage, "", "not a zip archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip + " / " + c.expected);
        const std::string error = UnpackError(c.zip, dir_ / "out", c.password);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find(kPassword), std::string::npos);
        if (!c.password.empty()) {
            EXPECT_EQ(error.find(c.password), std::string::npos);
        }
    }
    EXPECT_THROW(Unpack(dir_ / "missing.zip", dir_ / "out"), base::FileNotFoundException);
}

TEST_F(UnpackTest, WriteFailureIsAnIOException) {
    const std::string zip = dir_ / "p.zip";
    // "a" as a file, then a file under a folder "a".
    BuildZip(zip, {{"a", "file"}, {"a/b.lua", "b"}}, kPassword);
    EXPECT_THROW(Unpack(zip, dir_ / "out"), base::IOException);
    EXPECT_EQ(base::file::ReadAllText(dir_ / "out/a"), "file");  // written so far stays
}

TEST_F(UnpackTest, TrailingBackslashesOfTheTargetAreDropped) {
    const std::string zip = dir_ / "p.zip";
    BuildZip(zip, {{"a.lua", "A"}}, kPassword);
    Unpack(zip, dir_ / "out\\\\");
    EXPECT_EQ(base::file::ReadAllText(dir_ / "out/a.lua"), "A");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out\\"));
}

// Strong encryption (general-purpose flag bit 6, with bit 0) cannot be read,
// and opening such an entry costs memory the zip library never gives back:
// the entry is refused by name while the entries are listed.
TEST_F(UnpackTest, StronglyEncryptedEntryIsRefusedBeforeAnythingIsWritten) {
    for (uint16_t method : {0, 8}) {
        SCOPED_TRACE(method);
        ScratchDir root;
        fixtures::ZipWriter zw;
        zw.AddStored("good.lua", "ok");
        fixtures::ZipEntry strong;
        strong.name = "Logic/Secret.lua";
        strong.data = fixtures::Bytes("opaque bytes");
        strong.method = method;
        strong.flags = 0x41;
        zw.Add(strong);
        const std::string zip = root / "p.zip";
        zw.Save(zip);
        const std::string target = root / "out";
        const std::string error = UnpackError(zip, target);
        EXPECT_NE(error.find("'Logic/Secret.lua'"), std::string::npos) << error;
        EXPECT_NE(error.find("strong encryption"), std::string::npos) << error;
        EXPECT_TRUE(FilesUnder(target).empty());
    }
}

TEST_F(UnpackTest, OneEntryIsReadWholeWhateverItsMethod) {
    const std::string big = Binary(70000);
    const std::string apk = dir_ / "game.apk";
    BuildZip(apk,
             {{"assets/bundles/stored.zip", big, ZIP_EM_NONE, ZIP_CM_STORE},
              {"assets/bundles/deflated.zip", big, ZIP_EM_NONE, ZIP_CM_DEFLATE},
              {"assets/bundles/Mixed.Zip", "m", ZIP_EM_NONE, ZIP_CM_DEFLATE}},
             "");
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"assets/bundles/stored.zip", big},
        {"assets/bundles/deflated.zip", big},
        {"assets/bundles/mixed.zip", "m"},  // names compare ignoring case, as in the package index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = ScriptPackageUnpacker::OpenEntry(apk, c.name);
        const std::vector<uint8_t> bytes = in->ReadToEnd();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
    }
    EXPECT_THROW(ScriptPackageUnpacker::OpenEntry(apk, "assets/bundles/zel.zip"), base::FileNotFoundException);
    EXPECT_THROW(ScriptPackageUnpacker::OpenEntry(dir_ / "missing.apk", "a"), base::FileNotFoundException);

    fixtures::ZipWriter zw;
    fixtures::ZipEntry strong;
    strong.name = "assets/bundles/zel.zip";
    strong.data = fixtures::Bytes("opaque bytes");
    strong.flags = 0x41;
    zw.Add(strong);
    const std::string strongApk = dir_ / "strong.apk";
    zw.Save(strongApk);
    try {
        ScriptPackageUnpacker::OpenEntry(strongApk, "assets/bundles/zel.zip");
        ADD_FAILURE() << "opened";
    } catch (const base::IOException& e) {
        EXPECT_NE(std::string(e.what()).find("strong encryption"), std::string::npos) << e.what();
    }
}
