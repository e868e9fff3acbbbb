// The task scheduler and the update engine's HTTP pair: how tasks move between
// lists, the Range text, the 206/200 rule and which addresses may be fetched.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "tests/platform/base/temp_dir.h"
#include "tests/platform/net/loopback_server.h"
#include "tests/update/net_test_support.h"
#include "update/http_sample.h"
#include "update/my_http.h"
#include "update/out_para.h"
#include "update/task.h"
#include "update/task_manager.h"

using namespace BundleSolutionSDK;
using testnet::FaultKind;

namespace {

class Host : public engine::GameBehaviour {};

// Ends when the test says so, with the status the test gives.
class ManualTask : public Task {
public:
    engine::Routine Run() override { return Body(std::static_pointer_cast<ManualTask>(shared_from_this())); }
    static engine::Routine Body(std::shared_ptr<ManualTask> self) {
        ++self->runs;
        self->status = TaskStatus::Start;
        // The task lives in the frame (parameter); the awaiter is a local,
        // not a temporary of the co_await expression.
        engine::WaitUntil ended{[task = self.get()] { return task->end != TaskStatus::Start; }};
        co_await ended;
        self->status = self->end;
    }
    TaskStatus end = TaskStatus::Start;
    int runs = 0;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { host = engine::GameObject::Create("tasks")->AddComponent<Host>(); }
    std::vector<std::shared_ptr<ManualTask>> AddTasks(TaskManager& m, int n) {
        std::vector<std::shared_ptr<ManualTask>> tasks;
        for (int i = 0; i < n; ++i) {
            tasks.push_back(std::make_shared<ManualTask>());
            m.Add(tasks.back());
        }
        return tasks;
    }
    engine::Player player;
    Host* host = nullptr;
};

}  // namespace

TEST_F(SchedulerTest, AtMostConcurrentRunAndAnEndedTaskMakesRoomForTheNext) {
    TaskManager m(host, 2);
    auto tasks = AddTasks(m, 5);
    EXPECT_EQ(m.count(), 5);
    m.Update();
    EXPECT_EQ(m.runningCount(), 2);
    EXPECT_EQ(m.pendingCount(), 3);
    EXPECT_EQ(tasks[0]->runs, 1);
    EXPECT_EQ(tasks[2]->runs, 0);

    tasks[0]->end = TaskStatus::Finished;
    player.Frame(0.016);  // the waiting routine sees it at step 6
    m.Update();
    EXPECT_EQ(m.runningCount(), 2);
    EXPECT_EQ(m.pendingCount(), 2);
    EXPECT_EQ(tasks[2]->runs, 1);
    auto finished = m.FetchFinishedTasks();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], tasks[0]);
    EXPECT_TRUE(m.FetchFinishedTasks().empty());

    tasks[1]->end = TaskStatus::Failed;
    tasks[2]->end = TaskStatus::Cancelled;
    player.Frame(0.016);
    m.Update();
    EXPECT_EQ(m.FetchFailedTasks(), TaskManager::TaskList{tasks[1]});
    EXPECT_EQ(m.FetchCancelledTasks(), TaskManager::TaskList{tasks[2]});
    EXPECT_EQ(m.runningCount(), 2);
    EXPECT_EQ(m.pendingCount(), 0);
}

TEST_F(SchedulerTest, CancelEmptiesPendingAndFlagsRunningTasks) {
    TaskManager m(host, 2);
    auto tasks = AddTasks(m, 4);
    m.Update();
    m.set_cancel(true);
    m.Update();
    EXPECT_TRUE(tasks[0]->cancel);
    EXPECT_TRUE(tasks[1]->cancel);
    EXPECT_EQ(m.FetchCancelledTasks(), (TaskManager::TaskList{tasks[2], tasks[3]}));
    EXPECT_EQ(tasks[2]->runs, 0);
    // Running tasks run to their end; the manager is idle afterwards.
    tasks[0]->end = tasks[1]->end = TaskStatus::Finished;
    player.Frame(0.016);
    m.Update();
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.FetchFinishedTasks().size(), 2u);
}

TEST_F(SchedulerTest, AFailedTaskAddedAgainRunsAfresh) {
    TaskManager m(host, 1);
    auto tasks = AddTasks(m, 1);
    m.Update();
    tasks[0]->end = TaskStatus::Failed;
    tasks[0]->errorMessage = "boom";
    player.Frame(0.016);
    m.Update();
    auto failed = m.FetchFailedTasks();
    ASSERT_EQ(failed.size(), 1u);
    tasks[0]->end = TaskStatus::Start;
    m.Add(failed[0]);
    m.Update();
    EXPECT_EQ(tasks[0]->runs, 2);
    EXPECT_EQ(tasks[0]->status, TaskStatus::Start);
    EXPECT_EQ(m.runningCount(), 1);
}

TEST(RangeHeader, NamesTheFirstAndLastByte) {
    EXPECT_EQ(RangeHeaderValue(0, 65536), "bytes=0-65535");
    EXPECT_EQ(RangeHeaderValue(131072, 1), "bytes=131072-131072");
    EXPECT_EQ(RangeHeaderValue(int64_t{1} << 40, 2), "bytes=1099511627776-1099511627777");
    // No header can name these ranges; the arithmetic must not overflow.
    EXPECT_THROW(RangeHeaderValue(-1, 10), base::ArgumentOutOfRangeException);
    EXPECT_THROW(RangeHeaderValue(0, 0), base::ArgumentOutOfRangeException);
    EXPECT_THROW(RangeHeaderValue(INT64_MAX, 2), base::ArgumentOutOfRangeException);
    EXPECT_EQ(RangeHeaderValue(INT64_MAX, 1), "bytes=9223372036854775807-9223372036854775807");
}

TEST(UpdateAddress, OnlyHttpsOrLoopbackHttpMayBeFetched) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://cdn.example.com/res", true},
        {"HTTPS://cdn.example.com/res", true},
        {"http://127.0.0.1:8080/res", true},
        {"http://localhost/res", true},
        {"http://[::1]/res", true},
        {"http://cdn.example.com/res", false},
        {"http://localhost.example.com/res", false},
        {"http://0.0.0.0/res", false},
        {"https:///res", false},
        {"ftp://127.0.0.1/res", false},
        {"file:///sdcard/res", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string why = RefusedUpdateUrl(c.url);
        EXPECT_EQ(why.empty(), c.allowed) << why;
        if (!c.allowed) {
            EXPECT_NE(why.find(c.url), std::string::npos);
        }
    }
}

namespace {

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i % 251);
    return v;
}

// Sends a request from a routine and keeps the request it made.
class Sender : public engine::GameBehaviour {
public:
    engine::Routine Go(std::shared_ptr<HttpRequest> r) {
        co_await r->Send();
        done = true;
    }
    bool done = false;
};

template <class H>
class HttpPairTest : public ::testing::Test {
protected:
    void SetUp() override {
        net::ResetForTests();
        base::file::WriteAllBytes(dir / "big.bin", Pattern(70000));
        base::file::WriteAllText(dir / "note.txt", "plain words");
        sender = engine::GameObject::Create("sender")->AddComponent<Sender>();
    }
    std::shared_ptr<HttpRequest> Run(std::shared_ptr<HttpRequest> r) {
        sender->done = false;
        sender->StartRoutine(sender->Go(r));
        EXPECT_TRUE(updatetest::FramesUntil(player, [&] { return sender->done; }));
        return r;
    }
    engine::Player player;
    base_test::TempDir dir;
    testnet::LoopbackServer server{dir.path()};
    Sender* sender = nullptr;
    H http;
};

using HttpPairs = ::testing::Types<MyHttp, HttpSample>;
TYPED_TEST_SUITE(HttpPairTest, HttpPairs);

}  // namespace

TYPED_TEST(HttpPairTest, ARangedGetAsksForItsBytesAndNeeds206) {
    auto r = this->Run(this->http.Get(this->server.base() + "/big.bin", 0, 65536));
    ASSERT_EQ(this->server.log().size(), 1u);
    EXPECT_EQ(this->server.log()[0].range, "bytes=0-65535");
    EXPECT_FALSE(r->IsError()) << r->ErrorMessage();
    const auto all = Pattern(70000);
    EXPECT_EQ(r->Data(), std::vector<uint8_t>(all.begin(), all.begin() + 65536));

    auto plain = this->Run(this->http.Get(this->server.base() + "/note.txt"));
    EXPECT_FALSE(plain->IsError());
    EXPECT_EQ(plain->Text(), "plain words");
}

TYPED_TEST(HttpPairTest, AnAnswerOfTheWrongKindIsAnErrorWhoseMessageIsTheBody) {
    struct Case {
        const char* what;
        testnet::Fault fault;
        bool ranged;
        std::string message;
    };
    const Case cases[] = {
        {"ranged answered 200", {FaultKind::IgnoreRange, "/note.txt"}, true, "plain words"},
        {"plain answered 206", {FaultKind::Answer206, "/note.txt"}, false, "plain words"},
        {"ranged answered 500", {FaultKind::Status500, "/note.txt"}, true, "server error"},
        {"plain answered 500", {FaultKind::Status500, "/note.txt"}, false, "server error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->server.AddFault(c.fault);
        auto r = this->Run(c.ranged ? this->http.Get(this->server.base() + "/note.txt", 0, 5)
                                    : this->http.Get(this->server.base() + "/note.txt"));
        EXPECT_TRUE(r->IsError());
        EXPECT_EQ(r->ErrorMessage(), c.message);
    }
    auto missing = this->Run(this->http.Get(this->server.base() + "/none"));
    EXPECT_TRUE(missing->IsError());
    EXPECT_EQ(missing->ErrorMessage(), "not found");
}

TYPED_TEST(HttpPairTest, FailuresBelowHttpAndRefusedAddressesCarryTheirText) {
    this->server.AddFault({FaultKind::Drop, "/big.bin"});
    auto dropped = this->Run(this->http.Get(this->server.base() + "/big.bin"));
    EXPECT_TRUE(dropped->IsError());
    EXPECT_FALSE(dropped->ErrorMessage().empty());

    // Refused before any request (0.0.0.0 would reach this host, were it sent).
    const std::string refused = "http://0.0.0.0:" + std::to_string(this->server.port()) + "/big.bin";
    auto r = this->Run(this->http.Get(refused, 0, 10));
    EXPECT_TRUE(r->IsError());
    EXPECT_EQ(r->ErrorMessage(), RefusedUpdateUrl(refused));
    EXPECT_EQ(this->server.log().size(), 1u);
}

TEST_F(SchedulerTest, HttpRequestTasksFinishWithTheirRequestOrFailWithItsMessage) {
    net::ResetForTests();
    base_test::TempDir dir;
    base::file::WriteAllBytes(dir / "big.bin", Pattern(1000));
    testnet::LoopbackServer server(dir.path());
    server.AddFault({FaultKind::IgnoreRange, "/big.bin", int64_t{500}});
    auto http = std::make_shared<MyHttp>();
    TaskManager m(host, 4);
    auto good = std::make_shared<HttpRequestTask>(http, server.base() + "/big.bin", 0, 500);
    auto ignored = std::make_shared<HttpRequestTask>(http, server.base() + "/big.bin", 500, 500);
    auto impossible = std::make_shared<HttpRequestTask>(http, server.base() + "/big.bin", -1, 10);
    for (auto& t : {good, ignored, impossible}) m.Add(t);
    m.Update();
    ASSERT_TRUE(updatetest::FramesUntil(player, [&] {
        m.Update();
        return m.count() == 0;
    }));
    EXPECT_EQ(m.FetchFinishedTasks(), TaskManager::TaskList{good});
    auto request = std::any_cast<std::shared_ptr<HttpRequest>>(good->result);
    EXPECT_EQ(request->Data().size(), 500u);
    auto failed = m.FetchFailedTasks();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(ignored->status, TaskStatus::Failed);
    EXPECT_EQ(ignored->errorMessage.size(), 1000u);  // the whole file: the body of the 200
    EXPECT_EQ(impossible->status, TaskStatus::Failed);
    EXPECT_FALSE(impossible->errorMessage.empty());
}

TEST(OutParaTest, StartsAtTheDefaultValue) {
    EXPECT_EQ(OutPara<int>().para, 0);
    EXPECT_EQ(OutPara<int64_t>().para, 0);
    EXPECT_TRUE(OutPara<std::string>().para.empty());
    EXPECT_EQ(OutPara<std::shared_ptr<HttpRequest>>().para, nullptr);
}
