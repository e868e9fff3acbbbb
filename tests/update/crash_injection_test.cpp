// Crash injection: an update is cut short at every mutating file call in turn
// (a forked child _exits inside the call, losing what it had buffered, as a
// real crash would); a restart in a fresh player must then finish the update
// with nothing lost or left behind. The server stays in the parent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bundles/utility.h"
#include "platform/base/file.h"
#include "platform/base/md5.h"
#include "platform/base/path.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "tests/platform/base/temp_dir.h"
#include "tests/platform/net/loopback_server.h"
#include "tests/update/net_test_support.h"
#include "update/my_http.h"
#include "update/update_manager.h"

using BundleSolution::FileItem;
using namespace BundleSolutionSDK;

namespace {

// Three folders on disk; counts mutating calls (create, write, set length,
// delete, copy) and ends the process inside call number `crashAt`.
class FolderFileSystem : public FileSystem {
public:
    // Calls are numbered from 1, so a crashAt of -1 is never matched and the process runs to its
    // end.
    FolderFileSystem(std::string root, long crashAt) : root_(std::move(root)), crashAt_(crashAt) {}

    bool Exists(Location l, const std::string& n) override { return base::file::Exists(PathOf(l, n)); }
    void Delete(Location l, const std::string& n) override {
        // Counting comes before the deletion, so a process ended in this call leaves the file in
        // place. Copy and Open keep the same order.
        Mutate();
        base::file::Delete(PathOf(l, n));
    }
    int64_t GetLength(Location l, const std::string& n) override { return base::file::Length(PathOf(l, n)); }
    void Copy(Location l, const std::string& n, Location l2, const std::string& n2) override {
        Mutate();
        base::file::Copy(PathOf(l, n), PathOf(l2, n2), true);
    }
    std::vector<std::string> GetFiles(Location l) override {
        std::vector<std::string> names;
        for (const std::string& p : base::file::ListFiles(Folder(l)))
            names.push_back(std::filesystem::path(p).filename().string());
        return names;
    }
    std::unique_ptr<base::Stream> Open(Location l, const std::string& n, base::FileMode mode,
                                       base::FileAccess access) override {
        // Opening for anything but reading counts as a call even if nothing is written later,
        // because it may create or empty the file.
        if (access != base::FileAccess::Read) Mutate();
        auto inner = std::make_unique<base::FileStream>(PathOf(l, n), mode, access);
        if (access == base::FileAccess::Read) return inner;
        return std::make_unique<Counted>(std::move(inner), this);
    }
    long calls() const { return calls_; }
    // The call that created ".apply", 0 when none did.
    long applyCreatedAt = 0;

    std::string Folder(Location l) const {
        switch (l) {
            case Location::Initial: return root_ + "/initial";
            case Location::Download: return root_ + "/download";
            case Location::Update: return root_ + "/update";
        }
        return root_;
    }

private:
    void Mutate() {
        // _exit runs no destructors and flushes no buffers, so bytes still held in an open stream
        // are lost, as in a real crash.
        if (++calls_ == crashAt_) _exit(kCrashed);
    }
    std::string PathOf(Location l, const std::string& n) {
        if (l == Location::Download && n == ".apply" && applyCreatedAt == 0) applyCreatedAt = calls_ + 1;
        return base::SafeJoin(Folder(l), n);
    }
    class Counted : public base::Stream {
    public:
        Counted(std::unique_ptr<base::FileStream> inner, FolderFileSystem* fs) : inner_(std::move(inner)), fs_(fs) {}
        int64_t Read(uint8_t* b, int64_t n) override { return inner_->Read(b, n); }
        void Write(const uint8_t* b, int64_t n) override {
            // The process can end here with this chunk not yet passed on, leaving a partly written
            // file. Flush and Close aren't counted, so no crash is placed in them.
            fs_->Mutate();
            inner_->Write(b, n);
        }
        int64_t Seek(int64_t o, base::SeekOrigin origin) override { return inner_->Seek(o, origin); }
        int64_t Position() const override { return inner_->Position(); }
        void SetPosition(int64_t p) override { inner_->SetPosition(p); }
        int64_t Length() const override { return inner_->Length(); }
        void SetLength(int64_t l) override {
            fs_->Mutate();
            inner_->SetLength(l);
        }
        bool CanRead() const override { return inner_->CanRead(); }
        bool CanSeek() const override { return inner_->CanSeek(); }
        bool CanWrite() const override { return inner_->CanWrite(); }
        void Flush() override { inner_->Flush(); }
        void Close() override { inner_->Close(); }

    private:
        std::unique_ptr<base::FileStream> inner_;
        // Not owned: each stream counts into the file system that opened it, which must still
        // exist when the stream is written.
        FolderFileSystem* fs_;
    };

public:
    // Differs from the child's other exit codes, 0 and 3, so a planned crash can't be mistaken for
    // a road that ended by itself.
    static constexpr int kCrashed = 42;

private:
    std::string root_;
    long crashAt_;
    long calls_ = 0;
};

// The hot-update road as the controller drives it: resume a flagged apply
// strictly, else download and apply; one repair pass (clear the flag,
// download strictly, apply) after a failed apply.
class Road : public EventListener {
public:
    // Manager and address are stored before anything starts, since OnEvent uses both. A flag found
    // here means that an earlier run stopped after its apply had begun, so the apply is resumed
    // without a new download.
    void Start(UpdateManager* m, const std::string& url) {
        m_ = m;
        url_ = url;
        if (m->HasApplyFlag()) {
            m->set_verifyMode(VerifyMode::Strict);
            m->StartApplyUpdate();
        } else {
            m->StartDownloadUpdate(url);
        }
    }
    void OnEvent(EventId id) override {
        switch (id) {
            case EventId::DownloadFinished:
                m_->set_verifyMode(VerifyMode::Relaxed);
                m_->StartApplyUpdate();
                break;
            case EventId::ApplyFailed:
                // Only one repair is tried. Without this check, an apply that kept failing would
                // download and apply for ever.
                if (repaired_) {
                    outcome = "failed: " + m_->errorMessage();
                    break;
                }
                repaired_ = true;
                m_->ClearApplyFlag();
                m_->set_verifyMode(VerifyMode::Strict);
                m_->StartDownloadUpdate(url_);
                break;
            // Having nothing to download is a success too, and ends the road without an apply.
            case EventId::DownloadUptodate:
            case EventId::ApplyFinished: outcome = "done"; break;
            case EventId::DownloadFailed: outcome = "failed: " + m_->errorMessage(); break;
            default: break;
        }
    }
    // Empty while the road is still running; RunRoad waits for it to be filled.
    std::string outcome;

private:
    UpdateManager* m_ = nullptr;
    std::string url_;
    bool repaired_ = false;
};

// Repeatable bytes, different for each seed, so that mixed-up files show in their hashes. With
// seed 1 the bytes begin 1, 14, 27, and at i = 19 the sum 248 wraps to 7.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 13 + seed) % 241);
    return v;
}

// name -> (size, md5) of the files in a folder.
std::map<std::string, std::pair<int64_t, std::string>> Snapshot(const std::string& folder) {
    // The map sorts by name, so two snapshots compare equal whatever order the folder is listed
    // in.
    std::map<std::string, std::pair<int64_t, std::string>> out;
    for (const std::string& p : base::file::ListFiles(folder))
        out[std::filesystem::path(p).filename().string()] = {base::file::Length(p), base::Md5File(p)};
    return out;
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        net::ResetForTests();
        base::file::CreateDirectories(dir / "srv/res");
        // The sizes range from an empty file to 140,000 bytes, so the update meets both a file
        // without content and larger ones.
        const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
            {"p", Pattern(100, 1)}, {"a", Pattern(70000, 2)}, {"b", {}}, {"c", Pattern(140000, 3)}};
        for (const auto& [name, bytes] : files) {
            base::file::WriteAllBytes(dir / ("srv/res/" + name), bytes);
            // Size and hash come from the same bytes that were just written, so the list matches
            // the served files. The order counts as well: "p" must stay first, because FreshDevice
            // takes entry 0 for the package.
            serverList.emplace_back(name, static_cast<int64_t>(bytes.size()), base::Md5Hex(bytes));
        }
        WriteList(dir / "srv/res/_list", serverList);
    }
    static void WriteList(const std::string& path, const std::vector<FileItem>& items) {
        base::MemoryStream s;
        // The manager's own writer produces the list, so the tests don't depend on a second copy
        // of its format.
        UpdateManager::WriteList(s, items);
        base::file::WriteAllBytes(path, s.Data());
    }
    // A device before the update: the package holds "p"; the download
    // folder an old file and its list.
    std::string FreshDevice(const std::string& name) {
        const std::string root = dir / name;
        base::file::CreateDirectories(root + "/initial");
        base::file::CreateDirectories(root + "/download");
        base::file::CreateDirectories(root + "/update");
        // The same bytes as the server's "p", so this file is already current and needn't be
        // downloaded. "old" is missing from the server's list and has to disappear.
        base::file::WriteAllBytes(root + "/initial/p", Pattern(100, 1));
        WriteList(root + "/initial/_list", {serverList[0]});
        const auto old = Pattern(10, 9);
        base::file::WriteAllBytes(root + "/download/old", old);
        WriteList(root + "/download/_list", {FileItem("old", 10, base::Md5Hex(old))});
        return root;
    }
    // Runs the road in a fresh player to its end; returns its outcome.
    std::string RunRoad(const std::shared_ptr<FolderFileSystem>& fs) {
        engine::Player player;
        Road road;
        auto* m = UpdateManager::Create(engine::GameObject::Create("update"), fs, std::make_shared<MyHttp>(), &road);
        road.Start(m, server.base() + "/res");
        // A road that hasn't ended leaves the outcome empty, which callers see as not "done".
        updatetest::FramesUntil(player, [&] { return !road.outcome.empty(); }, 20000);
        return road.outcome;
    }
    // The update cut short in call `n`: the child's exit status.
    int CrashedRun(const std::string& root, long n) {
        // The child works on its own copy of memory but on the same disk, so only its files
        // survive for the restart.
        const pid_t pid = fork();
        if (pid == 0) {
            auto fs = std::make_shared<FolderFileSystem>(root, n);
            const std::string outcome = RunRoad(fs);
            // The child leaves through _exit on this path too, so it never runs the parent's test
            // teardown, which would remove folders still in use.
            _exit(outcome == "done" ? 0 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // -1 stands for a child ended by a signal; it can't clash with a real exit code, which is
        // 0 to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Declared before the server, which is built from its path; members are destroyed in reverse,
    // so the server goes first.
    base_test::TempDir dir;
    testnet::LoopbackServer server{dir / "srv"};
    std::vector<FileItem> serverList;
};

}  // namespace

TEST_F(CrashTest, AnUpdateCutShortAtAnyFileCallFinishesOnRestart) {
    // An uninterrupted update, to count its calls.
    const std::string clean = FreshDevice("clean");
    auto counting = std::make_shared<FolderFileSystem>(clean, -1);
    ASSERT_EQ(RunRoad(counting), "done");
    // This count sets the range of the loop below, which relies on every run making the same calls
    // in the same order.
    const long total = counting->calls();
    const long applyAt = counting->applyCreatedAt;
    ASSERT_GT(applyAt, 0);
    const auto expected = Snapshot(clean + "/download");
    ASSERT_EQ(expected.size(), 4u);  // a, b, c and "_list"
    EXPECT_EQ(expected.count("p"), 0u);

    for (long n = 1; n <= total; ++n) {
        SCOPED_TRACE("crash in call " + std::to_string(n) + " of " + std::to_string(total));
        const std::string root = FreshDevice("run" + std::to_string(n));
        const auto before = Snapshot(root + "/download");
        // Status 0 would mean that the update finished without reaching call n, so nothing would
        // have been interrupted.
        ASSERT_EQ(CrashedRun(root, n), FolderFileSystem::kCrashed);
        if (n <= applyAt) {
            EXPECT_EQ(Snapshot(root + "/download"), before) << "changed before the apply began";
        }

        // Complete ".update" files at the head of the download list.
        std::set<std::string> complete;
        // Stops at the first file that is missing, short or has the wrong hash. If "a" is whole
        // and "b" is missing, only "a" counts, even if "c" is there.
        for (const FileItem& item : serverList) {
            if (item.name == "p") continue;
            const std::string path = root + "/update/" + item.name + ".update";
            if (!base::file::Exists(path) || base::file::Length(path) != item.size || base::Md5File(path) != item.hash)
                break;
            complete.insert(item.name);
        }
        // Read before the restart, which changes this folder.
        const bool applying = base::file::Exists(root + "/download/.apply");

        // Drops the requests of the interrupted run, so the log checked below holds only those of
        // the restart.
        server.ClearLog();
        auto fs = std::make_shared<FolderFileSystem>(root, -1);
        EXPECT_EQ(RunRoad(fs), "done");
        // The end state must equal that of the uninterrupted update in names, sizes and hashes,
        // and the update folder must be empty.
        EXPECT_EQ(Snapshot(root + "/download"), expected);
        EXPECT_TRUE(base::file::ListFiles(root + "/update").empty());
        if (!applying) {
            for (const auto& r : server.log()) {
                // The prefix is cut off to get the name in the list: "/res/a" becomes "a". A
                // request for "_list" passes, as that name is never in the set.
                EXPECT_EQ(complete.count(r.path.substr(std::string("/res/").size())), 0u) << "fetched again: " << r.path;
            }
        }
        // Each run leaves more than 210,000 bytes behind, so its folder is removed before the next
        // one starts.
        std::filesystem::remove_all(root);
    }
}
