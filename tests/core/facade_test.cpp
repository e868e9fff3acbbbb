// Messages, the command controller, the facade and its manager registry.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/app_view.h"
#include "core/base.h"
#include "core/bind.h"
#include "core/controller.h"
#include "core/manager.h"
#include "core/message.h"
#include "core/noti_const.h"
#include "core/singleton.h"
#include "core/view.h"
#include "platform/engine/game_object.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"
#include "tests/core/spine_fixture.h"

namespace {

struct Point {
    std::string ToString() const { return "(1, 2)"; }
};

TEST(MessageTest, TextOfNameBodyAndType) {
    struct Case {
        Message message;
        const char* text;
    };
    Case cases[] = {
        {Message("n"), "Notification Name: n\nBody:null\nType:null"},
        {Message("n", nullptr), "Notification Name: n\nBody:null\nType:null"},
        {Message("n", std::string("b"), std::string("t")), "Notification Name: n\nBody:b\nType:t"},
        {Message("n", 5), "Notification Name: n\nBody:5\nType:null"},
        {Message("n", 0.1f), "Notification Name: n\nBody:0.1\nType:null"},
        {Message("n", true), "Notification Name: n\nBody:True\nType:null"},
        {Message("n", Point{}), "Notification Name: n\nBody:(1, 2)\nType:null"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.message.ToString(), c.text);
}

TEST(MessageTest, BodyAndTypeChangeNameStays) {
    Message m("n");
    m.SetBody("x");
    m.SetType("t");
    EXPECT_EQ(m.Name(), "n");
    ASSERT_NE(m.Body().As<std::string>(), nullptr);
    EXPECT_EQ(*m.Body().As<std::string>(), "x");
    EXPECT_EQ(m.Body().As<int>(), nullptr);
    EXPECT_EQ(m.Type(), "t");
}

// Views and commands that record what reached them, in one shared journal.
std::vector<std::string> journal;

struct RecordingView : IView {
    explicit RecordingView(std::string n) : name(std::move(n)) {}
    void OnMessage(IMessage* m) override { journal.push_back(name + ":" + m->Name()); }
    std::string name;
};

struct CountingCommand : ControllerCommand {
    static inline int constructed = 0;
    static inline int executed = 0;
    CountingCommand() { ++constructed; }
    void Execute(IMessage* m) override {
        ++executed;
        journal.push_back("command:" + m->Name());
    }
};

struct OtherCommand : ControllerCommand {
    void Execute(IMessage*) override { journal.push_back("other"); }
};

// Sends a message from Execute: the lock must be free by then.
struct SendingCommand : ControllerCommand {
    void Execute(IMessage*) override {
        Message inner("inner");
        Controller::Instance()->ExecuteCommand(&inner);
    }
};

struct ThrowingCommand : ControllerCommand {
    void Execute(IMessage*) override { throw std::runtime_error("boom"); }
};

class ControllerTest : public SpineTest {
protected:
    ControllerTest() {
        journal.clear();
        CountingCommand::constructed = 0;
        CountingCommand::executed = 0;
    }
    void Send(const std::string& name) {
        Message m(name);
        c->ExecuteCommand(&m);
    }
    Controller* c = Controller::Instance();
};

TEST_F(ControllerTest, ViewsGetMessagesInSubscriptionOrderOnce) {
    RecordingView a("a"), b("b"), z("z");
    c->RegisterViewCommand(&z, {"m"});
    c->RegisterViewCommand(&a, {"m", "m"});  // one name twice
    c->RegisterViewCommand(&b, {"other", "m"});
    Send("m");
    EXPECT_EQ(journal, (std::vector<std::string>{"z:m", "a:m", "b:m"}));
}

TEST_F(ControllerTest, SubscribingAgainKeepsFirstOrderWithoutDuplicates) {
    RecordingView a("a");
    c->RegisterViewCommand(&a, {"x", "y"});
    c->RegisterViewCommand(&a, {"y", "z", "x", "w"});
    EXPECT_EQ(c->ViewCommands(&a), (std::vector<std::string>{"x", "y", "z", "w"}));
}

TEST_F(ControllerTest, RemovingEveryNameLeavesAnEmptyEntry) {
    RecordingView a("a");
    c->RegisterViewCommand(&a, {"x", "y"});
    c->RemoveViewCommand(&a, {"x", "y", "never"});
    EXPECT_TRUE(c->ViewCommands(&a).empty());
    Send("x");
    EXPECT_TRUE(journal.empty());
    c->RegisterViewCommand(&a, {"x"});  // the entry is still there and takes names again
    Send("x");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:x"}));
}

TEST_F(ControllerTest, CommandWinsOverViewsAndUnknownNamesReachNobody) {
    RecordingView a("a");
    c->RegisterViewCommand(&a, {"m"});
    c->RegisterCommand("m", CommandType::Of<CountingCommand>());
    Send("m");
    Send("nobody");
    EXPECT_EQ(journal, (std::vector<std::string>{"command:m"}));
}

TEST_F(ControllerTest, EverySendCreatesAFreshCommand) {
    c->RegisterCommand("m", CommandType::Of<CountingCommand>());
    Send("m");
    Send("m");
    Send("m");
    EXPECT_EQ(CountingCommand::executed, 3);
    EXPECT_EQ(CountingCommand::constructed, 3);
}

TEST_F(ControllerTest, RegisteringAgainReplacesTheKind) {
    c->RegisterCommand("m", CommandType::Of<CountingCommand>());
    c->RegisterCommand("m", CommandType::Of<OtherCommand>());
    EXPECT_TRUE(c->HasCommand("m"));
    Send("m");
    EXPECT_EQ(journal, (std::vector<std::string>{"other"}));
    c->RemoveCommand("m");
    EXPECT_FALSE(c->HasCommand("m"));
}

TEST_F(ControllerTest, CommandMaySendFromExecute) {
    RecordingView a("a");
    c->RegisterViewCommand(&a, {"inner"});
    c->RegisterCommand("outer", CommandType::Of<SendingCommand>());
    Send("outer");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:inner"}));
}

TEST_F(ControllerTest, ExceptionsPassToTheSenderAndTablesStay) {
    c->RegisterCommand("bad", CommandType::Of<ThrowingCommand>());
    Message m("bad");
    EXPECT_THROW(c->ExecuteCommand(&m), std::runtime_error);
    EXPECT_TRUE(c->HasCommand("bad"));
    c->RegisterCommand("ok", CommandType::Of<CountingCommand>());
    Send("ok");
    EXPECT_EQ(CountingCommand::executed, 1);
}

struct ComponentView : View {
    void OnMessage(IMessage* m) override { journal.push_back("component:" + m->Name()); }
};

TEST_F(ControllerTest, DestroyedViewsAreSkippedAndDropped) {
    auto* go = engine::GameObject::Create("v");
    auto* view = go->AddComponent<ComponentView>();
    RecordingView plain("plain");
    c->RegisterViewCommand(view, {"m"});
    c->RegisterViewCommand(&plain, {"m"});
    engine::Destroy(go);
    Send("m");  // deferred: still live during this frame
    Frames(1);
    Send("m");
    EXPECT_EQ(journal, (std::vector<std::string>{"component:m", "plain:m", "plain:m"}));
    EXPECT_TRUE(c->ViewCommands(view).empty());
}

// A view that runs `act` when its message reaches it.
struct ActingView : RecordingView {
    using RecordingView::RecordingView;
    void OnMessage(IMessage* m) override {
        RecordingView::OnMessage(m);
        if (act) act();
    }
    std::function<void()> act;
};

TEST_F(ControllerTest, ViewsRemovedDuringADispatchAreNotCalled) {
    struct Case {
        const char* name;
        // What the first view does to the second (and the rest) mid-dispatch.
        std::function<void(Controller*, std::unique_ptr<RecordingView>& second, ComponentView*& component)> act;
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {"second removed and freed",
         [](Controller* c, std::unique_ptr<RecordingView>& second, ComponentView*&) {
             c->RemoveViewCommand(second.get(), {"m"});
             second.reset();
         },
         {"first:m", "component:m", "last:m"}},
        {"second unsubscribed from the name only",
         [](Controller* c, std::unique_ptr<RecordingView>& second, ComponentView*&) {
             c->RemoveViewCommand(second.get(), {"m"});
         },
         {"first:m", "component:m", "last:m"}},
        {"component view destroyed at once",
         [](Controller*, std::unique_ptr<RecordingView>&, ComponentView*& component) {
             engine::DestroyImmediate(component->gameObject());
         },
         {"first:m", "second:m", "last:m"}},
        {"a view subscribed meanwhile waits for the next message",
         [](Controller* c, std::unique_ptr<RecordingView>&, ComponentView*&) {
             static RecordingView late("late");
             c->RegisterViewCommand(&late, {"m"});
         },
         {"first:m", "second:m", "component:m", "last:m"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Controller::ResetForTests();
        c = Controller::Instance();
        journal.clear();
        ActingView first("first");
        auto second = std::make_unique<RecordingView>("second");
        auto* component = engine::GameObject::Create("v")->AddComponent<ComponentView>();
        RecordingView last("last");
        first.act = [&] { k.act(c, second, component); };
        c->RegisterViewCommand(&first, {"m"});
        c->RegisterViewCommand(second.get(), {"m"});
        c->RegisterViewCommand(component, {"m"});
        c->RegisterViewCommand(&last, {"m"});
        Send("m");
        EXPECT_EQ(journal, k.journal);
        if (second) c->RemoveViewCommand(second.get(), {"m"});
    }
    Controller::ResetForTests();
}

TEST_F(ControllerTest, OneControllerUnderConcurrentFirstUse) {
    Controller::ResetForTests();
    std::vector<std::thread> threads;
    std::vector<Controller*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = Controller::Instance(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    AppFacade::ResetForTests();
}

struct Counter {
    static inline std::atomic<int> created{0};
    Counter() { ++created; }
    int value = 7;
};

TEST(SingletonTest, OneInstanceUnderConcurrentFirstUse) {
    std::vector<std::thread> threads;
    std::vector<Counter*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Singleton<Counter>::Instance(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(Counter::created.load(), 1);
    EXPECT_EQ(Singleton<Counter>::Instance().value, 7);
}

// ---- facade and registry ----

struct TestManager : Manager {};
struct OtherManager : Manager {};

class FacadeTest : public SpineTest {
protected:
    AppFacade* facade = AppFacade::Instance();
};

TEST_F(FacadeTest, InitFrameworkOverrideRegistersStartUp) {
    EXPECT_TRUE(facade->HasCommand(NotiConst::START_UP));
}

TEST_F(FacadeTest, AddManagerAddsOnceThenReturnsTheEntry) {
    auto* app = engine::GameObject::Create("Application");
    EXPECT_EQ(facade->AddManager<TestManager>("T"), nullptr);
    auto* added = facade->GetManager<TestManager>("T");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->gameObject(), app);
    EXPECT_EQ(facade->AddManager<TestManager>("T"), added);
    EXPECT_EQ(app->GetComponents<TestManager>().size(), 1u);
    // Taken by another kind: nothing added, and the entry is not that kind.
    EXPECT_EQ(facade->AddManager<OtherManager>("T"), nullptr);
    EXPECT_EQ(app->GetComponent<OtherManager>(), nullptr);
    EXPECT_EQ(facade->GetManager<OtherManager>("T"), nullptr);
    EXPECT_EQ(facade->GetManager<TestManager>("absent"), nullptr);
}

TEST_F(FacadeTest, WithoutHostNothingIsAdded) {
    EXPECT_EQ(facade->AddManager<TestManager>("T"), nullptr);
    EXPECT_EQ(facade->GetManager<TestManager>("T"), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<TestManager>(), nullptr);
}

TEST_F(FacadeTest, DestroyedManagersAreNotReturned) {
    engine::GameObject::Create("Application");
    facade->AddManager<TestManager>("T");
    auto* first = facade->GetManager<TestManager>("T");
    engine::DestroyImmediate(first);
    EXPECT_EQ(facade->GetManager<TestManager>("T"), nullptr);
    EXPECT_EQ(facade->AddManager<TestManager>("T"), nullptr);  // free again: a new one
    EXPECT_NE(facade->GetManager<TestManager>("T"), nullptr);
}

TEST_F(FacadeTest, AddManagerWithObjectKeepsTheFirstAndRemoveDestroys) {
    auto* go = engine::GameObject::Create("x");
    auto* a = go->AddComponent<TestManager>();
    auto* b = go->AddComponent<TestManager>();
    facade->AddManager("T", a);
    facade->AddManager("T", b);
    EXPECT_EQ(facade->GetManager<TestManager>("T"), a);
    facade->RemoveManager("T");
    EXPECT_EQ(facade->GetManager<TestManager>("T"), nullptr);
    EXPECT_TRUE(a->IsDestroyPending());
    EXPECT_FALSE(b->IsDestroyPending());
}

TEST_F(FacadeTest, HostObjectIsLookedUpAgainOnceGone) {
    EXPECT_EQ(Facade::AppGameManager(), nullptr);
    auto* first = engine::GameObject::Create("Application");
    EXPECT_EQ(Facade::AppGameManager(), first);
    engine::DestroyImmediate(first);
    auto* second = engine::GameObject::Create("Application");
    EXPECT_EQ(Facade::AppGameManager(), second);
}

struct Probe : Base {};

TEST_F(FacadeTest, BasePropertiesLookAgainAfterDestroy) {
    engine::GameObject::Create("Application");
    auto* probe = engine::GameObject::Create("p")->AddComponent<Probe>();
    EXPECT_EQ(probe->LuaManager<TestManager>(), nullptr);  // not yet registered: null, asked again
    facade->AddManager<TestManager>("LuaManager");
    auto* first = probe->LuaManager<TestManager>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(probe->LuaManager<TestManager>(), first);
    engine::DestroyImmediate(first);
    facade->AddManager<TestManager>("LuaManager");
    auto* second = probe->LuaManager<TestManager>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(probe->facade(), facade);
}

TEST_F(FacadeTest, StartUpRunsOnceAndIsThenUnregistered) {
    auto* app = engine::GameObject::Create("Application");
    facade->StartUp();
    facade->StartUp();
    EXPECT_FALSE(facade->HasCommand(NotiConst::START_UP));
    EXPECT_EQ(app->GetComponents<AppView>().size(), 1u);
}

TEST_F(FacadeTest, AppViewKeepsTheLastOfItsFourMessages) {
    auto* view = engine::GameObject::Create("Application")->AddComponent<AppView>();
    facade->SendMessageCommand(NotiConst::UPDATE_MESSAGE, std::string("m1"));
    EXPECT_EQ(view->message, "m1");
    facade->SendMessageCommand(NotiConst::UPDATE_EXTRACT, std::string("e"));
    EXPECT_EQ(view->message, "e");
    facade->SendMessageCommand(NotiConst::UPDATE_DOWNLOAD, 42);
    EXPECT_EQ(view->message, "42");
    facade->SendMessageCommand(NotiConst::UPDATE_PROGRESS, std::string("p"));
    facade->SendMessageCommand("Unrelated", std::string("ignored"));
    EXPECT_EQ(view->message, "p");
}

TEST_F(FacadeTest, RecreatedAppViewIsSubscribedOnce) {
    auto* view = engine::GameObject::Create("Application")->AddComponent<AppView>();
    view->Awake();  // created again in place
    EXPECT_EQ(Controller::Instance()->ViewCommands(view), view->MessageList());
}

// ---- messages and views as scripts see them ----

class ScriptMessageTest : public FacadeTest {
protected:
    ScriptMessageTest() {
        RegisterCoreBindings();
        rt.BindClasses();
        rt.Start();
    }
    script::Runtime rt;
};

TEST_F(ScriptMessageTest, ScriptsReadAndWriteBodyAndType) {
    rt.DoString(R"(
        function Body(m) return m.Body end
        function Set(m, body, kind) m.Body = body; m.Type = kind; return m.Type end
    )");
    script::ScriptFunction body = rt.GetFunction("Body");
    script::ScriptFunction set = rt.GetFunction("Set");
    struct Case {
        MessageBody in;
        script::Value seen;
    };
    const Case reads[] = {{MessageBody(), script::Value()},
                          {MessageBody(std::string("text")), script::Value("text")},
                          {MessageBody(5), script::Value(5)},
                          {MessageBody(true), script::Value(true)}};
    for (const Case& c : reads) {
        Message m("n", c.in);
        EXPECT_EQ(body.CallResult(static_cast<IMessage*>(&m)).ToString(), c.seen.ToString()) << c.in.ToString();
    }

    Message m("n");
    EXPECT_EQ(set.CallResult(static_cast<IMessage*>(&m), "from script", "kind").AsString(), "kind");
    ASSERT_NE(m.Body().As<std::string>(), nullptr);
    EXPECT_EQ(*m.Body().As<std::string>(), "from script");
    EXPECT_EQ(m.ToString(), "Notification Name: n\nBody:from script\nType:kind");
    set.Call(static_cast<IMessage*>(&m), 2.5, "k2");
    EXPECT_EQ(m.ToString(), "Notification Name: n\nBody:2.5\nType:k2");
    EXPECT_EQ(body.CallResult(static_cast<IMessage*>(&m)).ToDouble(), 2.5);
    set.Call(static_cast<IMessage*>(&m), script::Value(), script::Value());  // both back to null
    EXPECT_FALSE(m.Body().has_value());
    EXPECT_FALSE(m.Type().has_value());
    rt.DoString("function Rename(m) m.Name = 'x' end");
    EXPECT_THROW(rt.GetFunction("Rename").Call(static_cast<IMessage*>(&m)), script::ScriptException);
    EXPECT_EQ(m.Name(), "n");
}

TEST_F(ScriptMessageTest, OnMessageFromScripts) {
    auto* view = engine::GameObject::Create("Application")->AddComponent<AppView>();
    rt.DoString(R"(
        function Send(m) GameObject.Find('Application'):GetComponent('AppView'):OnMessage(m) end
    )");
    Message update(NotiConst::UPDATE_MESSAGE, std::string("status"));
    rt.GetFunction("Send").Call(static_cast<IMessage*>(&update));
    EXPECT_EQ(view->message, "status");
    try {
        rt.DoString("Send(nil)");
        FAIL() << "no error";
    } catch (const script::ScriptException& e) {
        EXPECT_NE(e.message().find("Value cannot be null."), std::string::npos) << e.message();
    }
    EXPECT_EQ(view->message, "status");
    EXPECT_THROW(view->OnMessage(nullptr), base::ArgumentNullException);
}

}  // namespace
