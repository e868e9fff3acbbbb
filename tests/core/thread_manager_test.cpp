// Thread manager: the worker's jobs, reports posted to the main thread, the
// download seam, and a teardown that stops the worker and the download.
#include "core/thread_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <chrono>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "core/controller.h"
#include "core/noti_const.h"
#include "platform/base/file.h"
#include "platform/engine/main_thread.h"
#include "tests/core/managers_fixture.h"
#include "tests/platform/base/temp_dir.h"

namespace {

using AppFramework::DownloadProgress;
using AppFramework::FileDownload;
using AppFramework::ThreadManager;
using namespace std::chrono_literals;

// A transport double: reports its steps from its own thread, then (when
// endless) keeps reporting until it is destroyed.
class FakeDownload : public FileDownload {
public:
    // The thread starts in the constructor body, when the members it uses are already initialised.
    // The counter is held by reference and must outlive the download.
    FakeDownload(std::function<void(const DownloadProgress&)> progress, std::vector<DownloadProgress> steps,
                 bool endless, std::atomic<int>& cancelled)
        : cancelled_(cancelled) {
        thread_ = std::thread([this, progress = std::move(progress), steps = std::move(steps), endless] {
            for (const auto& s : steps) {
                if (stop_) return;
                progress(s);
            }
            // Without endless the thread ends after its steps, but the object still has to be
            // destroyed to join it.
            while (endless && !stop_) {
                progress(DownloadProgress{1, 100, 1});
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    ~FakeDownload() override {
        // Must be set before the join, or an endless download would never leave its loop and the
        // join would hang. The counter goes up after the join, so a counted download has no thread
        // left to report.
        stop_ = true;
        thread_.join();
        ++cancelled_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int>& cancelled_;
    std::thread thread_;
};

// A view that records the facade messages of the reports.
class RecordingView : public IView {
public:
    // Stores name and body as one string; a report without a body reads "UpdateDownload=null".
    void OnMessage(IMessage* m) override { seen.push_back(m->Name() + "=" + m->Body().ToString()); }
    std::vector<std::string> seen;
};

// The same list serves registering and removing, so the view is not left registered for one of the
// names after it is gone.
const std::vector<std::string> kReportNames = {NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS};

class ThreadManagerTest : public ManagersTest {
protected:
    ThreadManagerTest() {
        Controller::Instance()->RegisterViewCommand(&view, kReportNames);
        threads = AddManager<ThreadManager>(AppFramework::ManagerName::Thread);
        alive = threads;
        // Jobs added in a test therefore find a running worker.
        Frames(1);  // the first frame starts the worker
    }
    ~ThreadManagerTest() override {
        // Goes through alive and not the raw pointer, which dangles once a test has destroyed the
        // manager. It has to happen here, while the members that the worker and the callbacks
        // touch still exist.
        engine::DestroyImmediate(engine::Ref<ThreadManager>(alive));
        Controller::Instance()->RemoveViewCommand(&view, kReportNames);
    }

    // A callback that records each report's name and whether it ran on the main thread.
    ThreadManager::NotiCallback Recorder() {
        return [this](const NotiData& d) {
            reports.push_back(d.evName + "=" + d.evParam.ToString());
            // Once false it stays false, so a single report on another thread fails the test even
            // if later ones are right.
            onMain = onMain && engine::MainThread::IsMainThread();
        };
    }
    static ThreadEvent Job(const std::string& key, std::vector<script::Value> params) {
        ThreadEvent ev;
        ev.Key = key;
        ev.evParams = std::move(params);
        return ev;
    }
    // Frames until `done` holds; false after about two seconds.
    bool FramesUntil(const std::function<bool()>& done) {
        // Each round gives the worker a millisecond of real time and then runs a frame, which
        // delivers what was posted to the main thread. Waiting without frames would never show a
        // report.
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
            Frames(1);
        }
        return done();
    }
    void InstallFake(std::vector<DownloadProgress> steps, bool endless = false) {
        // The steps are captured by copy, so each download started through the seam gets its own
        // set.
        ThreadManager::downloadStarter() = [this, steps, endless](
                                               const std::string& url, const std::string& file,
                                               std::function<void(const DownloadProgress&)> progress) {
            // The worker can start a download while the test reads the list, so both sides take
            // this lock.
            std::lock_guard<std::mutex> lock(startsLock);
            starts.push_back(url + " -> " + file);
            return std::make_unique<FakeDownload>(std::move(progress), steps, endless, cancelled);
        };
    }
    int CountLogPrefix(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        for (const auto& e : log_) n += e.first.rfind(prefix, 0) == 0 && e.second == engine::LogType::Error;
        return n;
    }
    size_t StartCount() {
        std::lock_guard<std::mutex> lock(startsLock);
        return starts.size();
    }

    ThreadManager* threads = nullptr;
    engine::Ref<ThreadManager> alive;  // reads null once a test has destroyed it
    RecordingView view;
    std::vector<std::string> reports;
    bool onMain = true;
    std::mutex startsLock;
    std::vector<std::string> starts;
    std::atomic<int> cancelled{0};
};

TEST_F(ThreadManagerTest, ExtractJobLogsItsParametersAndReportsOnTheMainThread) {
    threads->AddEvent(Job("UpdateExtract", {script::Value("a"), script::Value(2)}), Recorder());
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
    // An extract job reports under the name UpdateDownload and with a null body; the parameters
    // show up just as a count in the log, 2 here.
    EXPECT_EQ(reports, (std::vector<std::string>{"UpdateDownload=null"}));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(view.seen, (std::vector<std::string>{"UpdateDownload=null"})) << "the facade message follows func";
    EXPECT_EQ(CountLog("Thread evParams: >>2", engine::LogType::Warning), 1);
}

TEST_F(ThreadManagerTest, UnknownAndFailingJobsAreDroppedAndTheWorkerGoesOn) {
    threads->AddEvent(Job("Other", {}), Recorder());
    // Lacks its second parameter, so reading index 1 fails with the range error checked below.
    threads->AddEvent(Job("UpdateDownload", {script::Value("http://h/x")}), Recorder());  // no target file
    threads->AddEvent(Job("UpdateExtract", {}), Recorder());
    // The queue runs in order, so a report from the last job proves that the worker survived the
    // two before it.
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, (std::vector<std::string>{"UpdateDownload=null"}));
    EXPECT_EQ(CountLog("Thread evParams: >>0", engine::LogType::Warning), 1);
    EXPECT_EQ(CountLog("Index was out of range. Must be non-negative and less than the size of the collection.\n"
                       "Parameter name: index",
                       engine::LogType::Error),
              1);
}

TEST_F(ThreadManagerTest, DownloadReportsSpeedThenTheFileWhenComplete) {
    // The first step gives a speed report; the second, at 100, gives a speed report and then the
    // file, three reports in total.
    InstallFake({{512, 1024, 50}, {1024, 1024, 100}});
    threads->AddEvent(Job("UpdateDownload", {script::Value("http://h/f.zip"), script::Value("/tmp/f.zip")}),
                      Recorder());
    ASSERT_TRUE(FramesUntil([&] { return reports.size() >= 3; }));
    ASSERT_EQ(reports.size(), 3u);
    for (int i : {0, 1})
        EXPECT_TRUE(std::regex_match(reports[i], std::regex(R"(UpdateProgress=\d+\.\d\d kb/s)"))) << reports[i];
    EXPECT_EQ(reports[2], "UpdateDownload=/tmp/f.zip");
    EXPECT_TRUE(onMain);
    EXPECT_EQ(threads->currDownFile(), "/tmp/f.zip");
    EXPECT_EQ(starts, (std::vector<std::string>{"http://h/f.zip -> /tmp/f.zip"}));
    EXPECT_EQ(view.seen.back(), "UpdateDownload=/tmp/f.zip");
}

TEST_F(ThreadManagerTest, DownloadWithoutTransportLogsAndReportsNothing) {
    threads->AddEvent(Job("UpdateDownload", {script::Value("http://h/f.zip"), script::Value("/tmp/f.zip")}),
                      Recorder());
    const std::string error = "ThreadManager: no download transport is installed; http://h/f.zip is not fetched";
    // The logged error is the signal to wait for, because no report will come.
    ASSERT_TRUE(FramesUntil([&] { return CountLog(error, engine::LogType::Error) == 1; }));
    // Gives a stray report the chance to arrive before the list is checked for being empty.
    Frames(3);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ThreadManagerTest, TheNetTransportReportsTheFileOnlyOnceItIsInPlace) {
    base_test::TempDir dir;
    base::file::WriteAllText(dir / "src.zip", std::string(100000, 'z'));
    ThreadManager::downloadStarter() = AppFramework::NetFileDownloadStarter();
    const std::string target = dir / "f.zip";
    bool wholeWhenReported = false;
    ThreadManager::NotiCallback record = Recorder();
    threads->AddEvent(Job("UpdateDownload", {script::Value("file://" + dir / "src.zip"), script::Value(target)}),
                      [&](const NotiData& d) {
                          // Measured inside the callback, so the file must be complete at the
                          // moment of the report and not just by the end of the test.
                          if (d.evName == NotiConst::UPDATE_DOWNLOAD)
                              wholeWhenReported = std::filesystem::file_size(target) == 100000;
                          record(d);
                      });
    // Speed reports may come first in any number, so the wait looks at the last entry.
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty() && reports.back() == "UpdateDownload=" + target; }));
    EXPECT_TRUE(wholeWhenReported);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "UpdateDownload=" + target), 1);
}

TEST_F(ThreadManagerTest, TheNetTransportLogsAFailedDownload) {
    base_test::TempDir dir;
    ThreadManager::downloadStarter() = AppFramework::NetFileDownloadStarter();
    const std::string url = "file://" + dir / "none.zip";
    threads->AddEvent(Job("UpdateDownload", {script::Value(url), script::Value(dir / "f.zip")}), Recorder());
    // The text after the prefix is the transport's reason, which the test leaves open.
    const std::string prefix = "ThreadManager: download of " + url + " failed: ";
    ASSERT_TRUE(FramesUntil([&] { return CountLogPrefix(prefix) == 1; }));
    EXPECT_FALSE(std::filesystem::exists(dir / "f.zip"));
    // Speed reports are tolerated here; a report of a finished file is not.
    for (const std::string& r : reports) EXPECT_EQ(r.rfind("UpdateDownload=", 0), std::string::npos) << r;
}

TEST_F(ThreadManagerTest, DestroyingTheManagerStopsTheWorkerAndTheDownload) {
    InstallFake({}, /*endless=*/true);
    threads->AddEvent(Job("UpdateDownload", {script::Value("u"), script::Value("f")}), Recorder());
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
    // The endless download can end only by being destroyed, so a count of 1 right after this call,
    // with no frame in between, shows that teardown waited for its thread.
    engine::DestroyImmediate(threads);
    EXPECT_EQ(cancelled.load(), 1) << "the download is cancelled and joined";
    // Emptied after the teardown, so anything found later must come from a report that was still
    // waiting in the main thread's queue.
    reports.clear();
    // Reports posted before the teardown are dropped with the manager.
    Frames(5);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ThreadManagerTest, ANewDownloadCancelsThePreviousOne) {
    InstallFake({}, /*endless=*/true);
    threads->AddEvent(Job("UpdateDownload", {script::Value("u1"), script::Value("f1")}), Recorder());
    threads->AddEvent(Job("UpdateDownload", {script::Value("u2"), script::Value("f2")}), Recorder());
    // By the time the second start is seen, the first download must already be destroyed, so the
    // two never overlap.
    ASSERT_TRUE(FramesUntil([&] { return StartCount() == 2; }));
    EXPECT_EQ(cancelled.load(), 1);
    EXPECT_EQ(threads->currDownFile(), "f2");
}

TEST_F(ThreadManagerTest, ScriptsQueueJobsWithACallback) {
    StartLua(R"(
        got = {}
        function Queue(mgr)
            local ev = ThreadEvent.New()
            ev.Key = 'UpdateExtract'
            ev.evParams = {1, 2, 3}
            mgr:AddEvent(ev, function(data) table.insert(got, data.evName) end)
        end
    )");
    // The script builds the event itself, and its three-element table must arrive as three
    // parameters, as the log line confirms.
    lua_->lua->GetFunction("Queue").Call(threads);
    ASSERT_TRUE(FramesUntil([&] { return LuaText("#got") == "1"; }));
    EXPECT_EQ(LuaText("got[1]"), "UpdateDownload");
    EXPECT_EQ(CountLog("Thread evParams: >>3", engine::LogType::Warning), 1);
    // Scripts can also create the report type directly, with the name first and the parameter
    // second.
    EXPECT_EQ(LuaText("NotiData.New('n', 'p').evParam"), "p");
}

}  // namespace
