// The update apply: copy budget per frame, removals, the new "_list", resuming
// an interrupted apply and the checks that keep a damaged file out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bundles/utility.h"
#include "platform/base/md5.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "tests/update/counting_file_system.h"
#include "tests/update/net_test_support.h"
#include "update/my_http.h"
#include "update/update_info.h"
#include "update/update_manager.h"

using BundleSolution::FileItem;
using namespace BundleSolutionSDK;

namespace {

std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 17 + seed) % 251);
    return v;
}

FileItem ItemOf(const std::string& name, const std::vector<uint8_t>& bytes) {
    return FileItem(name, static_cast<int64_t>(bytes.size()), base::Md5Hex(bytes));
}

struct Recorder : EventListener {
    void OnEvent(EventId id) override { events.push_back(static_cast<int>(id)); }
    std::vector<int> events;
};

std::vector<int> Ids(std::initializer_list<EventId> ids) {
    std::vector<int> out;
    for (EventId id : ids) out.push_back(static_cast<int>(id));
    return out;
}

class ApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs = std::make_shared<updatetest::CountingFileSystem>();
        manager = UpdateManager::Create(engine::GameObject::Create("update"), fs, std::make_shared<MyHttp>(),
                                        &listener);
    }
    void Store(std::vector<FileItem> remote, std::vector<FileLocator> retained, std::vector<FileItem> download,
               std::vector<std::string> removed) {
        UpdateInfo info;
        info.SetRemoteList(std::move(remote));
        info.SetRetainedList(std::move(retained));
        info.SetDownloadList(std::move(download));
        info.SetRemovedList(std::move(removed));
        Utility::SaveObjectToFile(*fs, UpdateManager::infoFileLocator_, info.ToJson());
    }
    void Apply(VerifyMode mode = VerifyMode::Relaxed) {
        listener.events.clear();
        fs->writes.clear();
        manager->set_verifyMode(mode);
        manager->StartApplyUpdate();
        ASSERT_TRUE(updatetest::FramesUntil(player, [&] {
            return !listener.events.empty() && (listener.events.back() == static_cast<int>(EventId::ApplyFinished) ||
                                                listener.events.back() == static_cast<int>(EventId::ApplyFailed));
        }));
    }
    std::vector<FileItem> FolderList() {
        auto* bytes = fs->Find(Location::Download, "_list");
        if (!bytes) return {};
        return UpdateManager::ParseList(std::string(bytes->begin(), bytes->end()));
    }
    bool Finished() const { return listener.events.back() == static_cast<int>(EventId::ApplyFinished); }
    bool StateGone() {
        return !fs->Exists(Location::Download, ".apply") && !fs->Exists(Location::Update, "info") &&
               !fs->Exists(Location::Update, "info.sign");
    }

    engine::Player player;
    std::shared_ptr<updatetest::CountingFileSystem> fs;
    UpdateManager* manager = nullptr;
    Recorder listener;
};

}  // namespace

TEST_F(ApplyTest, AMillionBytesCopyInTwoFramesOfAtMostTenBlocks) {
    const auto big = Pattern(1000000);
    Store({ItemOf("big", big)}, {}, {ItemOf("big", big)}, {});
    fs->PutBytes(Location::Update, "big.update", big);
    Apply();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(listener.events, Ids({EventId::ApplyCheck, EventId::ApplyReady, EventId::PatchBegin, EventId::PatchEnd,
                                    EventId::ApplyFinished}));
    std::map<int, int64_t> perFrame;
    for (const auto& w : fs->writes)
        if (w.location == Location::Download && w.name == "big") perFrame[w.frame] += w.bytes;
    ASSERT_EQ(perFrame.size(), 2u);
    EXPECT_EQ(perFrame.begin()->second, 655360);
    EXPECT_EQ(perFrame.rbegin()->second, 344640);
    EXPECT_EQ(perFrame.rbegin()->first, perFrame.begin()->first + 1);
    EXPECT_EQ(*fs->Find(Location::Download, "big"), big);
    EXPECT_FALSE(fs->Exists(Location::Update, "big.update"));
    EXPECT_EQ(FolderList(), std::vector<FileItem>{ItemOf("big", big)});
    EXPECT_TRUE(StateGone());
}

TEST_F(ApplyTest, TheNewListKeepsDownloadFilesAndLeavesOutThePackagesOwn) {
    const auto a = Pattern(3, 1), b = Pattern(4, 2), c = Pattern(5, 3);
    Store({ItemOf("a", a), ItemOf("b", b), ItemOf("c", c)},
          {{Location::Initial, "a"}, {Location::Download, "b"}}, {ItemOf("c", c)}, {"a", "old"});
    fs->PutBytes(Location::Download, "a", a);  // a stale copy the package now has
    fs->PutBytes(Location::Download, "b", b);
    fs->PutBytes(Location::Download, "old", {9});
    fs->PutBytes(Location::Update, "c.update", c);
    Apply();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(FolderList(), (std::vector<FileItem>{ItemOf("b", b), ItemOf("c", c)}));
    EXPECT_EQ(fs->GetFiles(Location::Download), (std::vector<std::string>{"_list", "b", "c"}));
}

TEST_F(ApplyTest, ARemovalOnlyUpdateDeletesAndRewritesTheList) {
    const auto a = Pattern(3);
    Store({ItemOf("a", a)}, {{Location::Initial, "a"}}, {}, {"gone"});
    fs->PutBytes(Location::Download, "gone", {1});
    fs->Put(Location::Download, "_list", "gone/1/" + base::Md5Hex(std::vector<uint8_t>{1}) + "\r\n");
    Apply();
    ASSERT_TRUE(Finished());
    EXPECT_FALSE(fs->Exists(Location::Download, "gone"));
    ASSERT_NE(fs->Find(Location::Download, "_list"), nullptr);
    EXPECT_TRUE(fs->Find(Location::Download, "_list")->empty());
    EXPECT_TRUE(StateGone());
}

TEST_F(ApplyTest, AStrictResumeSkipsCopiedFilesAfterCheckingThem) {
    const auto x = Pattern(70000, 1), y = Pattern(80000, 2);
    Store({ItemOf("x", x), ItemOf("y", y)}, {}, {ItemOf("x", x), ItemOf("y", y)}, {});
    fs->Put(Location::Download, ".apply", "");
    fs->PutBytes(Location::Download, "x", x);  // copied, its ".update" deleted
    fs->PutBytes(Location::Update, "y.update", y);
    Apply(VerifyMode::Strict);
    ASSERT_TRUE(Finished());
    for (const auto& w : fs->writes) EXPECT_NE(w.name, "x");
    EXPECT_EQ(*fs->Find(Location::Download, "y"), y);
    EXPECT_TRUE(StateGone());

    // The same resume with the copied target damaged cannot go on.
    Store({ItemOf("x", x)}, {}, {ItemOf("x", x)}, {});
    fs->PutBytes(Location::Download, "x", Pattern(70000, 9));
    Apply(VerifyMode::Strict);
    EXPECT_EQ(listener.events.back(), static_cast<int>(EventId::ApplyFailed));
    EXPECT_EQ(manager->errorMessage(), "file missing");
}

TEST_F(ApplyTest, ADamagedDownloadIsNeverCopiedInEitherMode) {
    const auto big = Pattern(1000);
    struct Case {
        const char* what;
        VerifyMode mode;
        std::vector<uint8_t> update;
    };
    auto flipped = big;
    flipped[500] ^= 0xff;
    const Case cases[] = {
        {"relaxed, flipped byte", VerifyMode::Relaxed, flipped},
        {"strict, flipped byte", VerifyMode::Strict, flipped},
        {"relaxed, short", VerifyMode::Relaxed, Pattern(999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs->Delete(Location::Download, ".apply");
        fs->PutBytes(Location::Download, "big", {7, 7});  // the version in use
        Store({ItemOf("big", big)}, {}, {ItemOf("big", big)}, {});
        fs->PutBytes(Location::Update, "big.update", c.update);
        Apply(c.mode);
        EXPECT_EQ(listener.events.back(), static_cast<int>(EventId::ApplyFailed));
        EXPECT_EQ(manager->errorMessage(), "file corrupted");
        EXPECT_EQ(*fs->Find(Location::Download, "big"), (std::vector<uint8_t>{7, 7}));
        EXPECT_TRUE(fs->Exists(Location::Update, "info"));
    }
}

TEST_F(ApplyTest, MissingStateOrRetainedFilesFailWithTheirText) {
    Apply();
    EXPECT_EQ(manager->errorMessage(), "bad update info");
    EXPECT_EQ(listener.events, Ids({EventId::ApplyCheck, EventId::ApplyFailed}));

    const auto a = Pattern(3), b = Pattern(4, 2);
    struct Case {
        const char* what;
        bool present;
        std::vector<uint8_t> content;
        const char* message;
    };
    const Case cases[] = {
        {"retained file absent", false, {}, "file missing"},
        {"retained file altered", true, Pattern(4, 5), "file corrupted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs->Delete(Location::Download, "b");
        if (c.present) fs->PutBytes(Location::Download, "b", c.content);
        Store({ItemOf("a", a), ItemOf("b", b)}, {{Location::Initial, "a"}, {Location::Download, "b"}}, {}, {});
        fs->PutBytes(Location::Initial, "a", a);
        Apply(VerifyMode::Strict);
        EXPECT_EQ(manager->errorMessage(), c.message);
        EXPECT_EQ(listener.events.back(), static_cast<int>(EventId::ApplyFailed));
        EXPECT_FALSE(fs->Exists(Location::Download, ".apply"));  // failed before the patch began
    }
}
