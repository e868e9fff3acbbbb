// The update download against the loopback server: what is fetched, in which
// ranges, what is kept and removed, the events, resumption and the checks
// that keep a damaged transfer out of the download.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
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
#include "update/update_manager.h"

using BundleSolution::FileItem;
using namespace BundleSolutionSDK;
using testnet::Fault;
using testnet::FaultKind;

namespace {

// Byte i is (i * 31 + seed) % 253, so seed 1 starts 1, 32, 63. The values repeat every 253 bytes,
// and 65536 is not a multiple of that (it leaves 9), so neighbouring chunks differ and a misplaced
// one is noticed. Another small seed changes every byte.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 31 + seed) % 253);
    return v;
}

// Size and MD5 are taken from the bytes themselves, so an item made here always agrees with its
// content. Damage has to come from a server fault.
FileItem ItemOf(const std::string& name, const std::vector<uint8_t>& bytes) {
    return FileItem(name, static_cast<int64_t>(bytes.size()), base::Md5Hex(bytes));
}

// Uses the manager's own writer, so these lists have the format that it reads back.
std::string ListText(const std::vector<FileItem>& items) {
    base::MemoryStream s;
    UpdateManager::WriteList(s, items);
    return std::string(s.Data().begin(), s.Data().end());
}

const char* Name(EventId id) {
    // Indexed by the numeric value of EventId, so the names must stay in the order of the enum; a
    // value added there needs its name at the same place here.
    static const char* names[] = {"DownloadCheck", "DownloadUptodate", "DownloadReady", "DownloadFinished",
                                  "DownloadFailed", "ApplyCheck", "ApplyReady", "ApplyFinished",
                                  "ApplyFailed", "Quit", "TransferBegin", "TransferEnd",
                                  "PatchBegin", "PatchEnd", "GenerateListsBegin", "GenerateListsEnd",
                                  "VerifyDownloadedDataBegin", "VerifyDownloadedDataEnd",
                                  "VerifyLocalFilesBegin", "VerifyLocalFilesEnd", "FailedRequests"};
    return names[static_cast<int>(id)];
}

struct Recorder : EventListener {
    void OnEvent(EventId id) override { events.push_back(Name(id)); }
    std::vector<std::string> events;
};

// Serve writes files and their "_list" below dir, where the loopback server finds them, while
// PutList plants the lists the client already has in the in-memory file system. Download then
// drives the manager frame by frame to a closing event. Tests judge the outcome by the recorded
// events, the manager's counters, the server's request log and what ended up in fs.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        net::ResetForTests();
        base::file::CreateDirectories(dir / "res");
        fs = std::make_shared<fixtures::MemoryFileSystem>();
        go = engine::GameObject::Create("update");
        // The manager gets the address of listener and a share of fs. A test that swaps the file
        // system has to change both fs and the manager's fileSystem_, or the helpers would look
        // into a different one.
        manager = UpdateManager::Create(go, fs, std::make_shared<MyHttp>(), &listener);
    }
    // Puts files on the server and lists them (in this order) in its "_list".
    void Serve(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
        std::vector<FileItem> items;
        for (const auto& [name, bytes] : files) {
            base::file::WriteAllBytes(dir / ("res/" + name), bytes);
            items.push_back(ItemOf(name, bytes));
        }
        // Written last from the same order as the files. The list does not name itself.
        base::file::WriteAllText(dir / "res/_list", ListText(items));
    }
    void PutList(Location loc, const std::vector<FileItem>& items) {
        // Plants the list alone, not the files it names; tests that need their bytes add them with
        // PutBytes.
        fs->Put(loc, "_list", ListText(items));
    }
    // Runs one download to its last event.
    void Download(const std::string& suffix = "/res") {
        // Without this a second download in the same test would seem finished at once, on the
        // closing event of the first.
        listener.events.clear();
        manager->StartDownloadUpdate(server.base() + suffix);
        const bool ended = updatetest::FramesUntil(player, [&] {
            if (listener.events.empty()) return false;
            const std::string& last = listener.events.back();
            return last == "DownloadFinished" || last == "DownloadUptodate" || last == "DownloadFailed" ||
                   last == "Quit";
        }, 30000);
        ASSERT_TRUE(ended) << "download did not end";
    }
    std::vector<uint8_t> UpdateFile(const std::string& name) {
        // Downloaded files wait under their name plus ".update". An absent file and an empty one
        // both come back as an empty vector, so telling them apart takes a Find.
        auto* f = fs->Find(Location::Update, name + ".update");
        return f ? *f : std::vector<uint8_t>{};
    }
    std::vector<std::string> ChunkRanges(const std::string& path) {
        // In the order of the server's log, with repeated requests included. Chunks can be in
        // flight together, so a test that compares the ranges sorts them first.
        std::vector<std::string> ranges;
        for (const auto& r : server.log())
            if (r.path == path) ranges.push_back(r.range);
        return ranges;
    }
    UpdateInfo StoredInfo() {
        // After a failed expectation an empty UpdateInfo is returned, so the test goes on to its
        // other checks without reading an empty optional.
        auto stored = Utility::LoadObjectFromFile(*fs, UpdateManager::infoFileLocator_);
        EXPECT_TRUE(stored.has_value());
        return stored ? UpdateInfo::FromJson(*stored) : UpdateInfo();
    }

    // Members are destroyed in reverse, so the player outlives the rest; dir must precede server,
    // which is built from its path.
    engine::Player player;
    base_test::TempDir dir;
    testnet::LoopbackServer server{dir.path()};
    std::shared_ptr<fixtures::MemoryFileSystem> fs;
    engine::GameObject* go = nullptr;
    UpdateManager* manager = nullptr;
    Recorder listener;
};

}  // namespace

TEST_F(DownloadTest, TheBaseAddressWithOrWithoutASlashFetchesOneList) {
    const auto a = Pattern(10);
    Serve({{"a", a}});
    // The package already holds the same name, size and MD5, so the list is the only thing left to
    // fetch.
    PutList(Location::Initial, {ItemOf("a", a)});
    for (const char* suffix : {"/res", "/res/"}) {
        SCOPED_TRACE(suffix);
        // Clears the log for each pass, so that the count of one request holds for each form of
        // the address.
        server.ClearLog();
        Download(suffix);
        ASSERT_EQ(server.log().size(), 1u);
        EXPECT_EQ(server.log()[0].path, "/res/_list");
        EXPECT_EQ(listener.events, (std::vector<std::string>{"DownloadCheck", "GenerateListsBegin",
                                                             "GenerateListsEnd", "DownloadUptodate"}));
    }
}

TEST_F(DownloadTest, FilesComeInChunksOfTheirExactRanges) {
    // 131073 is two chunks of 65536 and one byte more, which makes the last range a single byte:
    // both ends of a range are inclusive, so it reads 131072-131072.
    const auto big = Pattern(131073), empty = std::vector<uint8_t>{};
    Serve({{"big", big}, {"empty", empty}});
    Download();
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"DownloadCheck", "GenerateListsBegin", "GenerateListsEnd", "DownloadReady",
                                        "TransferBegin", "TransferEnd", "DownloadFinished"}));
    auto ranges = ChunkRanges("/res/big");
    // Sorted as text, not by number, which is why 131072 comes before 65536 in the expected list.
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-65535", "bytes=131072-131072", "bytes=65536-131071"}));
    EXPECT_TRUE(ChunkRanges("/res/empty").empty());
    EXPECT_EQ(UpdateFile("big"), big);
    // An empty file needs no request but must still be created. UpdateFile alone could not show
    // that.
    ASSERT_NE(fs->Find(Location::Update, "empty.update"), nullptr);
    EXPECT_TRUE(UpdateFile("empty").empty());
    EXPECT_EQ(manager->downloadSize(), 131073);
    EXPECT_EQ(manager->bytesDownloaded(), 131073);
    EXPECT_EQ(manager->bytesTransferred(), 131073);
    EXPECT_EQ(manager->numberOfSuccessfulRequests(), 4);  // the list and three chunks
    EXPECT_FLOAT_EQ(manager->progress(), 1.0f);
}

TEST_F(DownloadTest, ListsSortFilesIntoRetainedDownloadedAndRemoved) {
    const auto a = Pattern(5, 1), b = Pattern(6, 2), c = Pattern(7, 3);
    Serve({{"a", a}, {"b", b}, {"c", c}});
    PutList(Location::Initial, {ItemOf("a", a)});
    PutList(Location::Download, {ItemOf("b", b)});
    // "a" lies in the download folder although the package has it too. "b" is on the download
    // list, and "z" is on no list at all.
    fs->PutBytes(Location::Download, "a", a);
    fs->PutBytes(Location::Download, "b", b);
    fs->PutBytes(Location::Download, "z", {1});
    Download();
    UpdateInfo info = StoredInfo();
    // The package copy of "a" is the one kept, and "b" stays where it was downloaded, so "c" alone
    // has to be fetched.
    EXPECT_EQ(info.GetRetainedList(),
              (std::vector<FileLocator>{{Location::Initial, "a"}, {Location::Download, "b"}}));
    EXPECT_EQ(info.GetDownloadList(), (std::vector<FileItem>{ItemOf("c", c)}));
    // The spare copy of "a" is dropped because the package provides it, and "z" because the server
    // does not list it. These are removals from the download folder, so "a" can be both retained
    // and removed.
    EXPECT_EQ(info.GetRemovedList(), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(UpdateFile("c"), c);
    EXPECT_TRUE(ChunkRanges("/res/a").empty());
    EXPECT_TRUE(ChunkRanges("/res/b").empty());
}

TEST_F(DownloadTest, OnlyRemovalsStillReachDownloadFinishedWithoutATransfer) {
    const auto a = Pattern(5);
    Serve({{"a", a}});
    PutList(Location::Initial, {ItemOf("a", a)});
    // A leftover that the server does not list. It alone turns the result from up to date into an
    // update with work to do.
    fs->PutBytes(Location::Download, "old", {1, 2});
    Download();
    // With nothing to fetch, the transfer events are left out, but DownloadReady still comes, so
    // the listener gets its chance to confirm.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"DownloadCheck", "GenerateListsBegin", "GenerateListsEnd",
                                                         "DownloadReady", "DownloadFinished"}));
    EXPECT_EQ(manager->downloadSize(), 0);
    EXPECT_EQ(StoredInfo().GetRemovedList(), std::vector<std::string>{"old"});
}

TEST_F(DownloadTest, A101stFailedListRequestIsReportedOnce) {
    const auto a = Pattern(5);
    Serve({{"a", a}});
    PutList(Location::Initial, {ItemOf("a", a)});
    // The list request fails 102 times and then succeeds. The 101st failure raises the report and
    // restarts the count, and the 102nd leaves it at 1.
    server.AddFault(Fault(FaultKind::Status500, "/res/_list", std::nullopt, 102));
    Download();
    EXPECT_EQ(std::count(listener.events.begin(), listener.events.end(), "FailedRequests"), 1);
    EXPECT_EQ(listener.events.back(), "DownloadUptodate");
    EXPECT_EQ(manager->numberOfFailedRequests(), 1);  // 102 failures: one report, one counted since
    // 102 failed requests and the one that was answered.
    EXPECT_EQ(server.log().size(), 103u);
}

TEST_F(DownloadTest, DamagedChunksAreRetriedUntilTheFileLandsByteExact) {
    // Three full chunks cover 196608 bytes and a fourth the remaining 3392. The offsets in the
    // faults below pick the chunk that is hit.
    const auto big = Pattern(200000);
    struct Case {
        const char* what;
        Fault fault;
        size_t requests;  // four chunks, plus what was asked again
    };
    // Undisturbed, the file takes four requests, and a delay adds none. One bad chunk makes 5,
    // three server errors on the same chunk make 4 + 3 = 7, and a flipped byte costs a full second
    // round, 4 + 4 = 8.
    const Case cases[] = {
        {"second chunk answered first", Fault(FaultKind::Delay, "/res/big", int64_t{0}, 1, 150), 4},
        // A bad chunk is asked again on its own.
        {"short body", Fault(FaultKind::ShortBody, "/res/big", int64_t{65536}), 5},
        {"range ignored", Fault(FaultKind::IgnoreRange, "/res/big", int64_t{65536}), 5},
        {"dropped connection", Fault(FaultKind::Drop, "/res/big", int64_t{131072}), 5},
        {"server error", Fault(FaultKind::Status500, "/res/big", int64_t{0}, 3), 7},
        // Right length, wrong content: only the MD5 of the whole file shows
        // it, and the whole file is fetched once more.
        {"flipped byte", Fault(FaultKind::FlipByte, "/res/big", int64_t{65536}), 8},
    };
    Serve({{"big", big}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file system for each case: a complete file left by the previous one would be
        // kept and nothing would be requested.
        fs = std::make_shared<fixtures::MemoryFileSystem>();
        manager->fileSystem_ = fs;
        server.ClearLog();
        // Each fault is used up within its own pass, so the next case starts with a server that
        // answers normally.
        server.AddFault(c.fault);
        Download();
        EXPECT_EQ(listener.events.back(), "DownloadFinished");
        EXPECT_EQ(UpdateFile("big"), big);
        EXPECT_EQ(ChunkRanges("/res/big").size(), c.requests);
    }
}

TEST_F(DownloadTest, AFileDamagedTwiceEndsTheDownloadAsCorrupted) {
    // 65536 bytes and 4464 more, so two chunks.
    const auto big = Pattern(70000);
    Serve({{"big", big}});
    // Two flips on the first chunk spoil both the first fetch and the one repeat that a wrong MD5
    // allows. The second mismatch ends the download.
    server.AddFault(Fault(FaultKind::FlipByte, "/res/big", int64_t{0}, 2));
    Download();
    EXPECT_EQ(listener.events.back(), "DownloadFailed");
    EXPECT_EQ(manager->errorMessage(), "file corrupted");
    EXPECT_EQ(ChunkRanges("/res/big").size(), 4u);  // two chunks, twice
}

TEST_F(DownloadTest, ARefusedListOrAddressEndsTheDownloadWritingNothing) {
    struct Case {
        const char* what;
        std::string serverList;
        std::string packageList;
    };
    // One line of a list: name, size and MD5 separated by slashes, closed by a carriage return and
    // line feed.
    const std::string good = "a/5/" + base::Md5Hex(Pattern(5)) + "\r\n";
    // Every list begins with a valid line, so the checks below show that one bad line refuses the
    // whole list and "a" is not fetched on its own. In the third case the server's list is good
    // and the package's is the one refused.
    const Case cases[] = {
        {"server lists a parent folder", good + "../x/5/" + base::Md5Hex(Pattern(5)) + "\r\n", ""},
        {"server list does not parse", good + "b/five/x\r\n", ""},
        {"package list repeats a name", good, good + good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs = std::make_shared<fixtures::MemoryFileSystem>();
        manager->fileSystem_ = fs;
        base::file::WriteAllBytes(dir / "res/a", Pattern(5));
        base::file::WriteAllText(dir / "res/_list", c.serverList);
        if (!c.packageList.empty()) fs->Put(Location::Initial, "_list", c.packageList);
        Download();
        EXPECT_EQ(listener.events.back(), "DownloadFailed");
        EXPECT_EQ(manager->errorMessage(), "bad update info");
        // Nothing may be left behind, neither data nor a stored update info that a later download
        // would take up.
        EXPECT_TRUE(fs->GetFiles(Location::Update).empty());
        EXPECT_TRUE(fs->GetFiles(Location::Download).empty());
    }

    server.ClearLog();
    listener.events.clear();
    const std::string plain = "http://0.0.0.0:" + std::to_string(server.port()) + "/res";
    // Started directly, since Download would put the server's own base address in front.
    manager->StartDownloadUpdate(plain);
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return listener.events.size() >= 2; }));
    // Two events only: the address is refused before any list is made. The message is the text
    // that RefusedUpdateUrl gives, and the empty server log shows that no request went out.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"DownloadCheck", "DownloadFailed"}));
    EXPECT_EQ(manager->errorMessage(), RefusedUpdateUrl(plain));
    EXPECT_TRUE(server.log().empty());
}

TEST_F(DownloadTest, ASecondDownloadOfTheSameListResumesAfterTheCompleteFiles) {
    const auto a = Pattern(70000, 1), b = Pattern(80000, 2);
    Serve({{"a", a}, {"b", b}});
    Download();
    ASSERT_EQ(listener.events.back(), "DownloadFinished");
    // "b" was cut short; "a" stays complete.
    auto* partial = fs->Find(Location::Update, "b.update");
    ASSERT_NE(partial, nullptr);
    // Shortens the stored file in place, through a pointer into the file system. Its size no
    // longer matches the 80000 bytes listed.
    partial->resize(100);
    server.ClearLog();
    Download();
    // The verify events appear because the first run left update data to check.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"DownloadCheck", "GenerateListsBegin", "GenerateListsEnd",
                                        "VerifyDownloadedDataBegin", "VerifyDownloadedDataEnd", "DownloadReady",
                                        "TransferBegin", "TransferEnd", "DownloadFinished"}));
    EXPECT_TRUE(ChunkRanges("/res/a").empty());
    // 80000 bytes are two chunks, so "b" is fetched again from its beginning and not continued
    // after the 100 bytes that remained.
    EXPECT_EQ(ChunkRanges("/res/b").size(), 2u);
    EXPECT_EQ(UpdateFile("b"), b);
    // Counts the kept 70000 bytes of "a" plus the 80000 of "b"; the transferred figure below
    // covers just what came over the wire in this run.
    EXPECT_EQ(manager->bytesDownloaded(), 150000);
    EXPECT_EQ(manager->bytesTransferred(), 80000);
}

TEST_F(DownloadTest, QuitAtTheConfirmationEndsTheFlowThere) {
    const auto a = Pattern(70000);
    Serve({{"a", a}});
    struct Quitter : EventListener {
        UpdateManager** m;
        std::vector<std::string> events;
        void OnEvent(EventId id) override {
            events.push_back(Name(id));
            // Set from inside the event, so this works only because the manager looks at the flag
            // after the listener returns.
            if (id == EventId::DownloadReady) (*m)->set_controlFlag(ControlFlag::Quit);
        }
    };
    Quitter q;
    q.m = &manager;
    // Replaces the fixture's listener, which therefore records nothing here; the wait below has to
    // watch q.events, and Download cannot be used.
    manager->eventListener_ = &q;
    manager->StartDownloadUpdate(server.base() + "/res");
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] { return !q.events.empty() && q.events.back() == "Quit"; }));
    EXPECT_EQ(q.events, (std::vector<std::string>{"DownloadCheck", "GenerateListsBegin", "GenerateListsEnd",
                                                  "DownloadReady", "Quit"}));
    // Quitting at DownloadReady comes before the transfer, so no chunk was asked for.
    EXPECT_TRUE(ChunkRanges("/res/a").empty());
}

namespace {

// Ranged requests through this transport are counted while in flight.
class InFlightHttp : public Http {
public:
    // The list comes through this overload and is passed on uncounted.
    std::shared_ptr<HttpRequest> Get(const std::string& url) override { return inner_.Get(url); }
    std::shared_ptr<HttpRequest> Get(const std::string& url, int64_t offset, int32_t length) override {
        // Called as the request is made, before it is sent, so a test can change the manager in
        // the middle of a transfer.
        if (onRanged) onRanged();
        return std::make_shared<Counted>(this, inner_.Get(url, offset, length));
    }
    std::function<void()> onRanged;
    // inFlight goes up and down with the requests; most keeps the highest value it reached.
    int inFlight = 0, most = 0;

private:
    // Passes everything on to the wrapped request and adds the counting around Send alone, so a
    // request counts from when its routine starts running until the inner one is done.
    struct Counted : HttpRequest, std::enable_shared_from_this<Counted> {
        Counted(InFlightHttp* owner, std::shared_ptr<HttpRequest> inner) : owner(owner), inner(std::move(inner)) {}
        bool IsError() override { return inner->IsError(); }
        std::string ErrorMessage() override { return inner->ErrorMessage(); }
        engine::Routine Send() override { return Run(shared_from_this()); }
        std::string Text() override { return inner->Text(); }
        std::vector<uint8_t> Data() override { return inner->Data(); }
        // Static, with the shared pointer taken by value: the coroutine frame then holds the
        // request alive across the co_await even if the caller lets go of it.
        static engine::Routine Run(std::shared_ptr<Counted> self) {
            // Raises the count first and then compares, so a lone request gives 1 and a second one
            // beside it gives 2.
            self->owner->most = std::max(self->owner->most, ++self->owner->inFlight);
            co_await self->inner->Send();
            --self->owner->inFlight;
        }
        // Not owning: the transport has to outlive its requests, which the test ensures by holding
        // it to the end.
        InFlightHttp* owner;
        std::shared_ptr<HttpRequest> inner;
    };
    MyHttp inner_;
};

}  // namespace

TEST_F(DownloadTest, TheChunkLimitIsTheOneSetWhenTheTransferBegan) {
    // Three full chunks in each file, so if the raised limit were picked up, within the first file
    // or at the start of the second, several requests could overlap and most would exceed 1.
    Serve({{"first", Pattern(3 * 65536, 1)}, {"second", Pattern(3 * 65536, 2)}});
    auto http = std::make_shared<InFlightHttp>();
    // A second manager on its own object, because the fixture's was created with another
    // transport. The variable shares its name with the namespace, but a name before "::" is looked
    // up among namespaces and types only, so the call still resolves.
    UpdateManager* engine = UpdateManager::Create(engine::GameObject::Create("counted"), fs, http, &listener);
    // Has to come before the start, as the limit is taken when the transfer begins.
    engine->set_concurrent(1);
    // Raised after the transfer began: neither the rest of this file nor the next may use it.
    http->onRanged = [&] { engine->set_concurrent(3); };
    engine->StartDownloadUpdate(server.base() + "/res");
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] {
        // Failure ends the wait as well, so a broken transfer shows in the next check and not as a
        // timeout.
        return !listener.events.empty() && (listener.events.back() == "DownloadFinished" ||
                                            listener.events.back() == "DownloadFailed");
    }, 30000));
    EXPECT_EQ(listener.events.back(), "DownloadFinished");
    // The limit was raised to 3 at the first ranged request, yet no two were ever in flight
    // together.
    EXPECT_EQ(http->most, 1);
}
