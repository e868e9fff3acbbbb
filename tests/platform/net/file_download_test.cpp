// File downloads on their own thread: the file appears whole or not at all,
// failures leave the old target, and destroying a download cancels it.
#include "platform/net/file_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/file.h"
#include "tests/platform/base/temp_dir.h"
#include "tests/platform/net/loopback_server.h"

namespace {

using namespace std::chrono_literals;

// The letters repeat every 26 bytes, so a single lost or shifted byte changes the content that
// follows it.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the callbacks saw, guarded: they run on the download's thread.
struct Outcome {
    std::mutex lock;
    std::vector<std::pair<int64_t, int64_t>> progress;
    int finishedCalls = 0;
    bool ok = false;
    // Starts at -1, so a finished call that never came cannot pass for an empty download.
    int64_t received = -1;
    std::string error;
};

class FileDownloadTest : public ::testing::Test {
protected:
    // The comma operator writes the file first, drops that result and passes the folder on, so
    // data.bin exists before the server starts. This needs site to be declared before server,
    // since members are constructed in that order.
    FileDownloadTest() : server((base::file::WriteAllText(site / "data.bin", Pattern(300000)), site.path())) {}

    // Both callbacks hold the fixture's pointer and run on another thread, so a download must be
    // destroyed before the fixture is.
    std::unique_ptr<net::FileDownload> Start(const std::string& url, const std::string& file) {
        return std::make_unique<net::FileDownload>(
            url, file,
            [this](int64_t r, int64_t t) {
                std::lock_guard<std::mutex> l(outcome.lock);
                outcome.progress.emplace_back(r, t);
            },
            [this](bool ok, int64_t received, const std::string& error) {
                std::lock_guard<std::mutex> l(outcome.lock);
                ++outcome.finishedCalls;
                outcome.ok = ok;
                outcome.received = received;
                outcome.error = error;
            });
    }
    // Gives up after at least ten seconds. The tests then read outcome without its lock, so they
    // rely on done() turning true only after the finished callback has run. A failed assertion
    // here leaves Wait but does not stop the calling test.
    static void Wait(const net::FileDownload& d) {
        for (int i = 0; i < 10000 && !d.done(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(d.done());
    }
    // Names in the target folder other than the site's.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(target.path()))
            out.push_back(e.path().filename().string());
        return out;
    }

    base_test::TempDir site;
    base_test::TempDir target;
    testnet::LoopbackServer server;
    Outcome outcome;
};

TEST_F(FileDownloadTest, HttpAndFileUrlsLandWholeWithProgressOnTheWay) {
    const std::string urls[] = {server.base() + "/data.bin", "file://" + site / "data.bin"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // Both rounds share one outcome, so the first round's record is cleared. Its got.bin
        // stays, which makes the second round replace an existing file.
        outcome.progress.clear();
        outcome.finishedCalls = 0;
        const std::string file = target / "got.bin";
        auto d = Start(url, file);
        Wait(*d);
        EXPECT_EQ(outcome.finishedCalls, 1);
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(outcome.received, 300000);
        EXPECT_EQ(ReadFile(file), Pattern(300000));
        ASSERT_FALSE(outcome.progress.empty());
        // The last report must reach the full size, and each one must exceed the one before, so a
        // repeated count fails the test.
        EXPECT_EQ(outcome.progress.back().first, 300000);
        for (size_t i = 1; i < outcome.progress.size(); ++i)
            EXPECT_GT(outcome.progress[i].first, outcome.progress[i - 1].first) << "only when bytes arrived";
        EXPECT_EQ(Leftovers(), (std::vector<std::string>{"got.bin"})) << "no temporary file left";
    }
}

TEST_F(FileDownloadTest, FailuresKeepTheOldTargetAndLeaveNoTemporaryFile) {
    struct Case {
        const char* name;
        std::string url;
        std::string file;
        std::optional<testnet::Fault> fault;
    };
    // Cases without a fault fail through their URL or target path alone; the others reach an
    // existing file and need the server to misbehave.
    const Case cases[] = {
        {"missing on the server", server.base() + "/none.bin", target / "old.bin", std::nullopt},
        {"server error", server.base() + "/data.bin", target / "old.bin", testnet::Fault(testnet::FaultKind::Status500)},
        {"connection dropped mid-body", server.base() + "/data.bin", target / "old.bin",
         testnet::Fault(testnet::FaultKind::Drop)},
        {"missing local file", "file://" + site / "none.bin", target / "old.bin", std::nullopt},
        {"scheme not accepted", "ftp://127.0.0.1/data.bin", target / "old.bin", std::nullopt},
        {"target folder missing", server.base() + "/data.bin", target / "no/such/old.bin", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that damage done by one cannot hide in the next.
        base::file::WriteAllText(target / "old.bin", "old");
        if (c.fault) server.AddFault(*c.fault);
        outcome.finishedCalls = 0;
        auto d = Start(c.url, c.file);
        Wait(*d);
        EXPECT_EQ(outcome.finishedCalls, 1);
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.error.empty());
        EXPECT_EQ(ReadFile(target / "old.bin"), "old");
        // Covers the missing target folder too: had the download created "no", it would be listed
        // here.
        EXPECT_EQ(Leftovers(), (std::vector<std::string>{"old.bin"}));
    }
}

TEST_F(FileDownloadTest, DestroyingADownloadInFlightCancelsItWithoutCallingFinished) {
    // Holds back the answer for data.bin, so the download is still running when the 50 ms are
    // over.
    server.AddFault(testnet::Fault(testnet::FaultKind::Delay, "/data.bin", std::nullopt, 1, 1500));
    {
        auto d = Start(server.base() + "/data.bin", target / "got.bin");
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(d->done());
    }
    // Read without the lock right after the scope ends, so destroying the download must have
    // stopped its callbacks by the time the destructor returns.
    EXPECT_EQ(outcome.finishedCalls, 0);
    EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
