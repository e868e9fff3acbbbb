// Network manager: the per-frame drain into "DispatchMessage", the socket
// command's call of Network.OnSocket, the life-cycle calls and start-up.
#include "core/network_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/bind.h"
#include "core/noti_const.h"
#include "core/object_pool_manager.h"
#include "core/socket_command.h"
#include "core/thread_manager.h"
#include "core/timer_manager.h"
#include "platform/base/errors.h"
#include "platform/engine/scene.h"
#include "tests/core/managers_fixture.h"

namespace {

using AppFramework::ByteBuffer;
using AppFramework::NetworkManager;

// Script side of the tests: each handler appends to the global got, and tests compare the joined
// list. Since got is looked up when a handler runs, a test can empty it by assigning a new table.
// Event 99 raises before anything is recorded. A payload of 0 still prints as 0, because zero
// counts as true in Lua.
const char* kNetworkScript = R"(
    Network = {}
    got = {}
    function Network.OnSocket(e, buffer)
        if e == 99 then error('bad event') end
        table.insert(got, e .. ':' .. (buffer and buffer:ReadInt() or 'nil'))
    end
    function Network.Start() table.insert(got, 'Start') end
    function Network.Unload() table.insert(got, 'Unload') end
    function Network.Echo(a, b) return a + b end
)";

// Writes with one buffer and builds a second from its bytes, so the receiver starts reading at the
// beginning of the data.
std::shared_ptr<ByteBuffer> IntBuffer(int v) {
    ByteBuffer w;
    w.WriteInt(v);
    return std::make_shared<ByteBuffer>(w.ToBytes());
}

// Wires the full route: the "DispatchMessage" command, the manager that drains the queue, and a
// runtime holding the Network module. The frame run here records nothing in got, so tests start
// from an empty list.
class NetworkManagerTest : public ManagersTest {
protected:
    NetworkManagerTest() {
        AppFacade::Instance()->RegisterCommand(NotiConst::DISPATCH_MESSAGE, CommandType::Of<SocketCommand>());
        net = AddManager<NetworkManager>(AppFramework::ManagerName::Network);
        StartLua(kNetworkScript);
        Frames(1);
    }
    NetworkManager* net = nullptr;
};

// Event numbers double as payloads: event e carries e * 10, so 1, 2, 3 arrive as "1:10,2:20,3:30".
// For 1, 99, 3 the middle event adds one logged exception and no entry, and the queue still ends
// up empty.
TEST_F(NetworkManagerTest, OneFrameDispatchesEveryQueuedEventInOrder) {
    struct Case {
        const char* name;
        std::vector<int> events;  // 0: a null payload
        const char* got;
        int exceptions;
    };
    const Case cases[] = {
        {"none queued, none sent", {}, "", 0},
        {"three pairs from another thread", {1, 2, 3}, "1:10,2:20,3:30", 0},
        {"a null payload reaches the script as nil", {0}, "0:nil", 0},
        // One failing event is logged; those after it are still delivered.
        {"a failing event holds back nothing", {1, 99, 3}, "1:10,3:30", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lua_->lua->DoString("got = {}");
        // Exceptions are counted over the whole log, so entries from an earlier case would spoil
        // the count.
        log_.clear();
        std::thread producer([&] {
            for (int e : c.events) NetworkManager::AddEvent(e, e ? IntBuffer(e * 10) : nullptr);
        });
        // Joining before the frame guarantees that every event is queued when the drain begins,
        // which makes the expected text exact.
        producer.join();
        Frames(1);
        EXPECT_EQ(LuaText("table.concat(got, ',')"), c.got);
        EXPECT_EQ(NetworkManager::pendingCount(), 0u);
        EXPECT_EQ(CountLogType(engine::LogType::Exception), c.exceptions);
    }
}

TEST_F(NetworkManagerTest, DispatchMessageWithoutAnEventIsRefused) {
    // The body is a string rather than an event, so the command throws before any script handler
    // is reached.
    EXPECT_THROW(AppFacade::Instance()->SendMessageCommand(NotiConst::DISPATCH_MESSAGE, "text"),
                 base::ArgumentException);
    EXPECT_EQ(LuaText("#got"), "0");
}

TEST_F(NetworkManagerTest, LifeCycleCallsReachTheNetworkModule) {
    net->OnInit();
    // Installs the unloadNetwork link that the next line calls; that link leads to Network.Unload,
    // as OnInit leads to Network.Start.
    AppFramework::InstallNetworkLinks();
    AppFramework::GameManager::links().unloadNetwork(net);
    EXPECT_EQ(LuaText("table.concat(got, ',')"), "Start,Unload");
    // Arguments and results pass through by value: Echo adds 2 and 3 to give 5. A function the
    // module lacks gives an empty result, not an error.
    auto r = net->CallMethod("Echo", {script::Value(2), script::Value(3)});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ((*r)[0].ToDouble(), 5);
    EXPECT_FALSE(net->CallMethod("Missing", {}).has_value());
}

TEST_F(NetworkManagerTest, ScriptsQueueEventsAndReadTheProtocol) {
    // The script builds a reading buffer from the written bytes, as IntBuffer does in C++.
    // Protocol.Message arrives as 4, hence "4:7".
    lua_->lua->DoString(R"(
        local b = AppFramework.ByteBuffer.New()
        b:WriteInt(7)
        AppFramework.NetworkManager.AddEvent(AppFramework.Protocol.Message, AppFramework.ByteBuffer.New(b:ToBytes()))
    )");
    Frames(1);
    EXPECT_EQ(LuaText("table.concat(got, ',')"), "4:7");
    EXPECT_EQ(LuaText("AppFramework.Protocol.ConnectServerFail"), "5");
}

// The start-up command adds the four managers (their classes are bound) and
// routes "DispatchMessage" to the socket command.
TEST_F(SpineTest, StartUpAddsTheFourManagersAndTheSocketCommand) {
    // Comes before the scene is loaded, because the scene names its GameMain component by type
    // text, which has to resolve to a bound class.
    RegisterCoreBindings();
    player_->scenes().LoadSceneFromJson(
        R"({"name": "Launch", "objects": [{"name": "GameMain", "components": [{"type": "AppFramework.GameMain"}]},
                                          {"name": "Application"}]})",
        "Launch.scene.json");
    // Start-up work happens during a frame, so the managers are looked up only after one has run.
    Frames(1);
    AppFacade* f = AppFacade::Instance();
    EXPECT_TRUE(f->HasCommand(NotiConst::DISPATCH_MESSAGE));
    EXPECT_NE(f->GetManager<AppFramework::NetworkManager>("NetworkManager"), nullptr);
    EXPECT_NE(f->GetManager<AppFramework::ThreadManager>("ThreadManager"), nullptr);
    // The registered name is "TimeManager" although the class is TimerManager; a lookup under the
    // class name would use a different key.
    EXPECT_NE(f->GetManager<AppFramework::TimerManager>("TimeManager"), nullptr);
    EXPECT_NE(f->GetManager<AppFramework::ObjectPoolManager>("ObjectPoolManager"), nullptr);
}

}  // namespace
