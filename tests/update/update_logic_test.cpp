// The update controller: which flow a start takes, the control operations
// and the events it forwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundles/utility.h"
#include "platform/base/file.h"
#include "platform/base/md5.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "tests/fixtures/memory_file_system.h"
#include "tests/platform/base/temp_dir.h"
#include "tests/platform/net/loopback_server.h"
#include "tests/update/net_test_support.h"
#include "update/my_http.h"
#include "update/update_info.h"
#include "update/update_logic.h"
#include "update/update_manager.h"

using BundleSolution::FileItem;
using namespace BundleSolutionSDK;

namespace {

// The bytes run 0 to 248 and start over. Since 249 does not divide 65536, neighbouring 64 KiB
// blocks differ: block 0 starts with 0, block 1 with 65536 % 249 = 49, block 2 with 98. A block
// written at the wrong offset therefore changes the MD5.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i % 249);
    return v;
}

class LogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        net::ResetForTests();
        base::file::CreateDirectories(dir / "res");
        // 655360 bytes, which the download test below expects to arrive in ten requests, so 65536
        // bytes each. Change the size and those counts change with it.
        big = Pattern(10 * 65536);
        base::file::WriteAllBytes(dir / "res/big", big);
        base::MemoryStream list;
        UpdateManager::WriteList(list, {FileItem("big", static_cast<int64_t>(big.size()), base::Md5Hex(big))});
        base::file::WriteAllBytes(dir / "res/_list", list.Data());
        fs = std::make_shared<fixtures::MemoryFileSystem>();
        logic = engine::GameObject::Create("update")->AddComponent<UpdateLogic>();
        logic->fileSystem_ = fs;
        // The event is recorded before onEvent runs, so a handler that calls Saw() already finds
        // its own event.
        logic->onUpdateEvenet().Add([this](EventId id, UpdateManager*) {
            events.push_back(id);
            if (onEvent) onEvent(id);
        });
    }
    bool Saw(EventId id) const { return std::find(events.begin(), events.end(), id) != events.end(); }
    // Compares the whole path, so requests for _list are not counted.
    size_t ChunkRequests() {
        size_t n = 0;
        for (const auto& r : server.log()) n += r.path == "/res/big";
        return n;
    }
    // Unlike FramesUntil this does not stop early. It gives an unwanted request real time to reach
    // the server, so that a count taken afterwards means something.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player.Frame(0.016);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    engine::Player player;
    base_test::TempDir dir;
    // Needs dir declared above it, as its initializer reads the path.
    testnet::LoopbackServer server{dir.path()};
    std::vector<uint8_t> big;
    std::shared_ptr<fixtures::MemoryFileSystem> fs;
    UpdateLogic* logic = nullptr;
    std::vector<EventId> events;
    std::function<void(EventId)> onEvent;
};

}  // namespace

TEST_F(LogicTest, AnApplyFlagResumesTheApplyStrictlyWithoutDownloading) {
    const FileItem item("big", static_cast<int64_t>(big.size()), base::Md5Hex(big));
    UpdateInfo info;
    info.SetRemoteList({item});
    info.SetDownloadList({item});
    // The saved lists, the finished big.update and the .apply flag together describe an apply that
    // was cut short. They must be in place before StartInitializes, which decides on resuming
    // before the first frame has run.
    Utility::SaveObjectToFile(*fs, UpdateManager::infoFileLocator_, info.ToJson());
    fs->PutBytes(Location::Update, "big.update", big);
    fs->Put(Location::Download, ".apply", "");
    logic->StartInitializes(server.base() + "/res");
    EXPECT_TRUE(logic->resumeApply_);
    EXPECT_EQ(logic->updateManager_->verifyMode(), VerifyMode::Strict);
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return Saw(EventId::ApplyFinished); }));
    // Not even the list was fetched: the resumed apply works from the saved info alone.
    EXPECT_TRUE(server.log().empty());
    EXPECT_FALSE(Saw(EventId::DownloadCheck));
    EXPECT_EQ(*fs->Find(Location::Download, "big"), big);
}

TEST_F(LogicTest, ADownloadStartsWithFourRequestsAtOnceAndStepsOneFrameAtATime) {
    onEvent = [&](EventId id) {
        // Pausing inside the event itself stops the flow before its first chunk request.
        if (id == EventId::TransferBegin) logic->CtrlWait();
    };
    logic->StartInitializes(server.base() + "/res");
    EXPECT_EQ(logic->updateManager_->concurrent(), 4);
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return Saw(EventId::TransferBegin); }));
    Frames(20);
    EXPECT_EQ(ChunkRequests(), 0u);

    logic->CtrlStep();  // one pass: four chunks queued and started
    Frames(20);
    EXPECT_EQ(ChunkRequests(), 4u);
    EXPECT_EQ(logic->updateManager_->controlFlag(), ControlFlag::Wait);

    logic->CtrlContinue();
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return Saw(EventId::DownloadFinished); }));
    // Four from the step plus six after CtrlContinue: the chunks of the step are not fetched
    // again.
    EXPECT_EQ(ChunkRequests(), 10u);
}

TEST_F(LogicTest, PlayActsOnlyOnceUpdatesAreKnownToBeAvailable) {
    logic->StartInitializes(server.base() + "/res");
    logic->Play();  // before DownloadReady: nothing to skip yet
    EXPECT_EQ(logic->updateManager_->controlFlag(), ControlFlag::Continue);
    onEvent = [&](EventId id) {
        if (id != EventId::DownloadReady) return;
        // Set by the test before Play(), because Play() without it leaves the flow as it is, as
        // the call above shows.
        logic->updatesAvailable_ = true;
        logic->Play();
    };
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return Saw(EventId::Quit); }));
    EXPECT_EQ(ChunkRequests(), 0u);
    EXPECT_FALSE(Saw(EventId::TransferBegin));
}

TEST_F(LogicTest, ControlsBeforeTheFirstStartAreRefused) {
    EXPECT_THROW(logic->CtrlWait(), base::InvalidOperationException);
    // After this the controller has neither been started nor given a file system.
    logic->fileSystem_.reset();
    EXPECT_THROW(logic->ClearDownload(), base::InvalidOperationException);
}
