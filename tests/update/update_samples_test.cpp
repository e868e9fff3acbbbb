// The spare classes beside the update flow: the second location file system,
// the file helpers and the time-service component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "tests/platform/net/loopback_server.h"
#include "tests/update/net_test_support.h"
#include "tests/update/zip_build.h"
#include "update/file_system_sample.h"
#include "update/net_work_time.h"
#include "update/util_file.h"

using BundleSolutionSDK::Location;

namespace {

// Both paths lie in the scratch folder, so each test sees only the apk and the persistent files it
// made itself.
engine::PlayerConfig AndroidConfig(const update_test::ScratchDir& dir) {
    engine::PlayerConfig config;
    config.application.platform = engine::RuntimePlatform::Android;
    config.application.persistentDataPath = dir / "persist";
    config.application.dataPath = dir / "app.apk";
    return config;
}

}  // namespace

TEST(FileSystemSampleTest, ServesThePackageAndThePersistentFolders) {
    update_test::ScratchDir dir;
    update_test::BuildZip(dir / "app.apk",
                          {{"assets/bundles/a.bundle", "AAAA", ZIP_EM_NONE, ZIP_CM_STORE},
                           {"assets/bundles/sub/b.bundle", "B", ZIP_EM_NONE, ZIP_CM_STORE}},
                          "");
    engine::Player player(AndroidConfig(dir));
    FileSystemSample fs;
    // Nothing in the test creates these two folders, so they must exist once the file system has
    // been constructed.
    EXPECT_TRUE(base::file::DirectoryExists(dir / "persist/download"));
    EXPECT_TRUE(base::file::DirectoryExists(dir / "persist/update"));
    // Only the top level is listed: sub/b.bundle is in the package too but does not appear.
    EXPECT_EQ(fs.GetFiles(Location::Initial), std::vector<std::string>{"a.bundle"});
    EXPECT_TRUE(fs.Exists(Location::Initial, "a.bundle"));
    EXPECT_EQ(fs.GetLength(Location::Initial, "a.bundle"), 4);
    // The initial files are entries inside the apk and have no folder path to return. A value
    // outside the known locations fails with a different exception, as the next line shows.
    EXPECT_THROW(fs.LocationToPath(Location::Initial), base::InvalidOperationException);
    EXPECT_THROW(fs.LocationToPath(static_cast<Location>(7)), base::DirectoryNotFoundException);
    EXPECT_EQ(fs.LocationToPath(Location::Update), dir / "persist/update");

    fs.Copy(Location::Initial, "a.bundle", Location::Download, "a.bundle");
    EXPECT_EQ(base::file::ReadAllText(dir / "persist/download/a.bundle"), "AAAA");
    // Source and target are the same file. Opening the target for writing first would empty it
    // before it is read, so the copy must refuse, and the content is checked again afterwards.
    EXPECT_THROW(fs.Copy(Location::Download, "a.bundle", Location::Download, "a.bundle"), base::IOException);
    EXPECT_EQ(base::file::ReadAllText(dir / "persist/download/a.bundle"), "AAAA");
    // The name leads back to a file that does exist, yet the answer is false: names that step out
    // of the folder are turned down, not resolved. Exists reports this as false, while Open
    // throws.
    EXPECT_FALSE(fs.Exists(Location::Download, "../download/a.bundle"));
    EXPECT_THROW(fs.Open(Location::Download, "../x", base::FileMode::Create, base::FileAccess::Write),
                 base::ArgumentException);
    fs.Delete(Location::Download, "a.bundle");
    EXPECT_EQ(fs.GetFiles(Location::Download), std::vector<std::string>{});
}

TEST(UtilFileTest, CopyMakesTheTargetsFolder) {
    update_test::ScratchDir dir;
    base::file::WriteAllText(dir / "src.txt", "x");
    // Two folder levels, new and deeper, are missing and get created on the way.
    UtilFile::Copy(dir / "src.txt", dir / "new/deeper/dst.txt");
    EXPECT_EQ(base::file::ReadAllText(dir / "new/deeper/dst.txt"), "x");
    UtilFile::Copy(dir / "src.txt", dir / "new/deeper/dst.txt");  // overwrites
    EXPECT_TRUE(UtilFile::Exists(dir / "new/deeper/dst.txt"));
    UtilFile::Delete(dir / "new/deeper/dst.txt");
    EXPECT_FALSE(UtilFile::Exists(dir / "new/deeper/dst.txt"));
}

namespace {

// Settings of NetWorkTime are static, so they are reset both before and after each test. The
// device date is fixed to month 3, day 5, which the component writes as "3_5".
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetWorkTime::ResetForTests();
        NetWorkTime::settings().today = [] { return std::pair<int, int>{3, 5}; };
        base::file::CreateDirectories(dir / "srv");
        // Unlike the filter in the helper tests, this takes messages of any type, since the time
        // reply is looked for in the log.
        engine::Debug::rawMessageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType) { logged.push_back(m); });
        clock = engine::GameObject::Create("time")->AddComponent<NetWorkTime>();
    }
    void TearDown() override { NetWorkTime::ResetForTests(); }
    // Until this is called the address stays as the reset left it, and the component makes no
    // request.
    void Reply(const std::string& text) {
        base::file::WriteAllText(dir / "srv/time", text);
        NetWorkTime::settings().address = server.base() + "/time";
    }
    engine::Player player;
    update_test::ScratchDir dir;
    testnet::LoopbackServer server{dir / "srv"};
    NetWorkTime* clock = nullptr;
    std::vector<std::string> logged;
};

}  // namespace

TEST_F(TimeTest, WithoutAServiceTheDeviceDateIsUsed) {
    player.Frame(0.016);
    EXPECT_EQ(clock->monthAndDay, "3_5");
    EXPECT_TRUE(server.log().empty());
}

TEST_F(TimeTest, ABlankReplyMeansTheDeviceDateAndAnyOtherIsLoggedInPart) {
    Reply(" \r\n");
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return !clock->monthAndDay.empty(); }));
    EXPECT_EQ(clock->monthAndDay, "3_5");

    // Cleared so that the old "3_5" cannot pass for a result of the next reply. The component
    // keeps asking, so it picks up the new text without being created again.
    clock->monthAndDay.clear();
    // The logged part skips two characters and takes the next ten: "ab" is dropped, "2026-03-05"
    // is kept and the time of day is cut off. The whole message must equal that. The date field
    // stays empty, as such a reply is only logged.
    Reply("ab2026-03-05T10:00:00Z");
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] {
        return std::find(logged.begin(), logged.end(), "2026-03-05") != logged.end();
    }));
    EXPECT_TRUE(clock->monthAndDay.empty());
}

TEST_F(TimeTest, OnlyOneRequestIsInFlightAtATime) {
    Reply("ab2026-03-05");
    // Holds back the first answer. The 150 ms window below has to end before this delay does, or
    // the first request would appear in the log too.
    server.AddFault(testnet::Fault(testnet::FaultKind::Delay, "/time", std::nullopt, 1, 300));
    // The server logs a request once it answers: while the first is held,
    // any second request would be answered, and logged, at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    // With a pause of 2 ms per round this gives at most 75 frames, each a chance for the component
    // to send a second request.
    while (std::chrono::steady_clock::now() < until) {
        player.Frame(0.016);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(server.log().empty());
    // Shows that a request really was waiting; otherwise the empty log above would prove nothing.
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return server.log().size() >= 1; }));
}
