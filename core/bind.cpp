// Script bindings of the framework core. The host calls RegisterCoreBindings()
// once at start-up (it is idempotent).
#include "core/bind.h"

#include "core/app_const.h"
#include "core/base.h"
#include "core/byte_buffer.h"
#include "core/game_manager.h"
#include "core/lua_helper.h"
#include "core/lua_manager.h"
#include "core/manager.h"
#include "core/message.h"
#include "core/network_manager.h"
#include "core/object_pool_manager.h"
#include "core/protocol.h"
#include "core/test_object_class.h"
#include "core/thread_manager.h"
#include "core/timer_manager.h"
#include "core/util.h"
#include "core/view.h"
#include "platform/base/errors.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/script/animation_bindings.h"
#include "platform/script/class.h"
#include "platform/tween/tween.h"

using namespace AppFramework;

namespace {

const char kNullMessage[] = "Value cannot be null.\nParameter name: message";

// A body set by a script: nil is no body, a text stays a text for the C++
// readers, anything else is kept as the script value.
MessageBody BodyOf(const script::Value& v) {
    if (v.IsNil()) return {};
    if (v.kind() == script::Value::Kind::String) return MessageBody(v.AsString());
    return MessageBody(v);
}

// The target of the reflection form of Util.CallMethod: any script value but
// a text, which names a module and so selects the script-function form.
struct CallTarget {
    script::Value value;
};


// The network, thread, timer and pool managers with their records. Binding
// the four manager classes also makes them known by name, which puts them
// into the start-up order.
void RegisterManagerBindings() {
    script::Class<Protocol>("AppFramework.Protocol")
        .Constant("Connect", Protocol::Connect)
        .Constant("Exception", Protocol::Exception)
        .Constant("Disconnect", Protocol::Disconnect)
        .Constant("Message", Protocol::Message)
        .Constant("ConnectServerFail", Protocol::ConnectServerFail);

    script::Class<NetworkManager, Manager>("AppFramework.NetworkManager")
        .StaticMethod("AddEvent",
                      [](int e, std::shared_ptr<ByteBuffer> data) { NetworkManager::AddEvent(e, std::move(data)); })
        .Method("OnInit", &NetworkManager::OnInit)
        .Method("Unload", &NetworkManager::Unload)
        .Method("CallMethod", [](NetworkManager& m, const std::string& func, const script::Varargs& args) {
            return m.CallMethod(func, args.values);
        });

    script::Class<ThreadEvent>("ThreadEvent")
        .Constructor<>()
        .Field("Key", &ThreadEvent::Key)
        .Field("evParams", &ThreadEvent::evParams);
    script::Class<NotiData>("NotiData")
        .Constructor([](std::string name, const script::Value& param) {
            return std::make_shared<NotiData>(std::move(name), BodyOf(param));
        })
        .Field("evName", &NotiData::evName)
        .Property("evParam", [](const NotiData& d) { return d.evParam.ToValue(); },
                  [](NotiData& d, const script::Value& param) { d.evParam = BodyOf(param); });
    script::Class<ThreadManager, Manager>("AppFramework.ThreadManager")
        .Method("AddEvent", [](ThreadManager& m, const ThreadEvent& ev, ThreadManager::NotiCallback func) {
            m.AddEvent(ev, std::move(func));
        })
        .Method("OnSyncEvent", [](ThreadManager& m, const NotiData& d) { m.OnSyncEvent(d); });

    script::Class<TimerInfo>("AppFramework.TimerInfo")
        .Constructor<std::string, engine::Object*>()
        .Field("tick", &TimerInfo::tick)
        .Field("stop", &TimerInfo::stop)
        .Field("delete", &TimerInfo::delete_)
        .Field("target", &TimerInfo::target)
        .Field("className", &TimerInfo::className);
    script::Class<TimerManager, Manager>("AppFramework.TimerManager")
        .Property("Interval", &TimerManager::Interval, [](TimerManager& m, float v) { m.set_Interval(v); })
        .Method("StartTimer", &TimerManager::StartTimer)
        .Method("StopTimer", &TimerManager::StopTimer)
        .Method("AddTimerEvent", &TimerManager::AddTimerEvent)
        .Method("RemoveTimerEvent", &TimerManager::RemoveTimerEvent)
        .Method("StopTimerEvent", &TimerManager::StopTimerEvent)
        .Method("ResumeTimerEvent", &TimerManager::ResumeTimerEvent);

    script::Class<GameObjectPool>("AppFramework.GameObjectPool")
        .Constructor<std::string, engine::Object*, int, int, engine::Transform*>()
        .Field("maxSize", &GameObjectPool::maxSize)
        .Field("poolSize", &GameObjectPool::poolSize)
        .Field("poolName", &GameObjectPool::poolName)
        .Field("poolRoot", &GameObjectPool::poolRoot)
        .Field("poolObjectPrefab", &GameObjectPool::poolObjectPrefab)
        .Method("AddObjectToPool", &GameObjectPool::AddObjectToPool)
        .Method("NextAvailableObject", &GameObjectPool::NextAvailableObject)
        .Method("ReturnObjectToPool", &GameObjectPool::ReturnObjectToPool);
    script::Class<PoolInfo>("AppFramework.PoolInfo")
        .Constructor<>()
        .Field("poolName", &PoolInfo::poolName)
        .Field("prefab", &PoolInfo::prefab)
        .Field("poolSize", &PoolInfo::poolSize)
        .Field("fixedSize", &PoolInfo::fixedSize);
    script::Class<ObjectPoolManager, Manager>("AppFramework.ObjectPoolManager")
        .Property("PoolRootObject", [](ObjectPoolManager& m) { return m.PoolRootObject(); })
        .Method("CreatePool", [](ObjectPoolManager& m, const std::string& name, int initSize, int maxSize,
                                 engine::Object* prefab) { return m.CreatePool(name, initSize, maxSize, prefab); })
        .Method("GetPool", [](ObjectPoolManager& m, const std::string& name) { return m.GetPool(name); })
        .Method("Get", [](ObjectPoolManager& m, const std::string& name) { return m.Get(name); })
        .Method("Release", [](ObjectPoolManager& m, const std::string& name, engine::GameObject* go) {
            m.Release(name, go);
        });

    script::Class<TestObjectClass>("AppFramework.TestObjectClass")
        .Constructor<std::string, int, float>()
        .Field("name", &TestObjectClass::name)
        .Field("value1", &TestObjectClass::value1)
        .Field("value2", &TestObjectClass::value2)
        .Method("ToString", &TestObjectClass::ToString);
}

// The scene, input, animation and effect members of Util (the generic Add
// and Get stay C++ only).
void RegisterUtilSceneBindings() {
    using engine::GameObject;
    using engine::Transform;
    script::Class<Util>("AppFramework.Util")
        .StaticMethod("Child", [](GameObject* go, const std::string& sub) { return Util::Child(go, sub); })
        .StaticMethod("Child", [](Transform* go, const std::string& sub) { return Util::Child(go, sub); })
        .StaticMethod("Child", [](Transform* tf, const std::string& sub, bool includeInactive) {
            return Util::Child(tf, sub, includeInactive);
        })
        .StaticMethod("ChildByType", &Util::ChildByType)
        .StaticMethod("Peer", [](GameObject* go, const std::string& sub) { return Util::Peer(go, sub); })
        .StaticMethod("Peer", [](Transform* go, const std::string& sub) { return Util::Peer(go, sub); })
        .StaticMethod("ClearChild", &Util::ClearChild)
        .StaticMethod("CreateChild", &Util::CreateChild)
        .StaticMethod("SetLayer", [](Transform* t, const std::string& layer) { Util::SetLayer(t, layer); })
        .StaticMethod("SetLayer", [](Transform* t, int maskLayer) { Util::SetLayer(t, maskLayer); })
        .StaticMethod("SetChildLayer", &Util::SetChildLayer)
        .StaticMethod("ChangeBone2Root", &Util::ChangeBone2Root)
        .StaticMethod("IsOverUI", &Util::IsOverUI)
        .StaticMethod("ExecutePointerClick", &Util::ExecutePointerClick)
        .StaticMethod("GetTouchPressure", &Util::GetTouchPressure)
        .StaticMethod("GetLookAtEuler", &Util::GetLookAtEuler)
        .StaticMethod("GetQuaternionLookAtEuler", &Util::GetQuaternionLookAtEuler)
        .StaticMethod("SetImageAlpha", &Util::SetImageAlpha)
        .StaticMethod("SetCollRigidBody", &Util::SetCollRigidBody)
        .StaticMethod("GetAnimatorStateInfoParams", &Util::GetAnimatorStateInfoParams)
        .StaticMethod("GetClipAnimalLength", &Util::GetClipAnimalLength)
        .StaticMethod("GetAnimatorSurplusLength", &Util::GetAnimatorSurplusLength)
        .StaticMethod("TextRollAnim", &Util::TextRollAnim)
        .StaticMethod("ShakeSccreen", &Util::ShakeSccreen);
}

}  // namespace

template <>
struct script::Lua<CallTarget> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING ? 0 : 3; }
    static CallTarget Get(lua_State* L, int i) { return {detail::ToValue(L, i)}; }
    static void Push(lua_State* L, const CallTarget& t) { detail::PushValue(L, t.value); }
};
template <>
struct script::ValueOf<CallTarget> {
    [[maybe_unused]] static constexpr bool kBound = false;
    static Value To(const CallTarget& t) { return t.value; }
    static CallTarget From(const Value& v) { return {v}; }
    static int Match(const Value& v) { return v.kind() == Value::Kind::String ? 0 : 3; }
};

void RegisterCoreBindings() {
    if (!script::Registry::Global().FirstTime("core")) return;
    // Util's scene members take these engine classes.
    script::RegisterAnimationBindings();

    script::Class<script::ClassInfo>("script.ClassInfo")
        .Property("FullName", [](const script::ClassInfo& c) { return c.fullName(); })
        .Property("Name", [](const script::ClassInfo& c) { return c.name(); });

    script::Class<IMessage>("IMessage")
        .Property("Name", [](const IMessage& m) { return m.Name(); })
        .Property("Body", [](const IMessage& m) { return m.Body().ToValue(); },
                  [](IMessage& m, const script::Value& body) { m.SetBody(BodyOf(body)); })
        .Property("Type", [](const IMessage& m) { return m.Type(); },
                  [](IMessage& m, std::optional<std::string> type) { m.SetType(std::move(type)); })
        .Method("ToString", [](const IMessage& m) { return m.ToString(); });

    script::Class<Base, engine::GameBehaviour>("Base");
    script::Class<Manager, Base>("Manager");
    script::Class<View, Base>("View").Method("OnMessage", [](View& v, IMessage* m) {
        if (!m) throw base::ArgumentNullException(kNullMessage);
        v.OnMessage(m);
    });

    script::Class<LuaManager, Manager>("AppFramework.LuaManager")
        .Method("DoFile", [](LuaManager& m, const std::string& f) { m.DoFile(f); })
        .Method("LuaGC", &LuaManager::LuaGC);

    script::Class<GameManager, Manager>("AppFramework.GameManager")
        .Method("OnResourceInited", &GameManager::OnResourceInited)
        .Method("CheckExtractResource", &GameManager::CheckExtractResource)
        .Method("SetProgressNum", &GameManager::SetProgressNum)
        .Method("SetProgressDesc", &GameManager::SetProgressDesc)
        .Method("Update", &GameManager::Update)
        .Method("SaveGameData", &GameManager::SaveGameData)
        // Builds the routine only, as the member does; nothing runs it.
        .Method("beginCoroutine",
                [](GameManager& g, std::string url, std::vector<uint8_t> d) { (void)g.beginCoroutine(url, d); })
        .Property("ResObjManager", [](GameManager& g) { return g.ResObjManager(); });

    script::Class<AppConst>("AppFramework.AppConst")
        .StaticProperty("LuaPackFix", []() { return std::string(AppConst::LuaPackFix); })
        .StaticProperty("LuaPackFixPassWorld", []() { return AppConst::LuaPackFixPassWorld(); })
        .StaticProperty("AppName", []() { return std::string(AppConst::AppName); })
        .StaticProperty("LuaTempDir", []() { return std::string(AppConst::LuaTempDir); })
        .StaticProperty("AppPrefix", []() { return std::string(AppConst::AppPrefix); })
        .StaticProperty("ExtName", []() { return AppConst::ExtName(); })
        .StaticProperty("AssetDir", []() { return std::string(AppConst::AssetDir); })
        .StaticProperty("WebUrl", []() { return AppConst::WebUrl(); })
        .StaticField("UserId", &AppConst::UserId)
        .StaticField("SocketPort", &AppConst::SocketPort)
        .StaticField("SocketAddress", &AppConst::SocketAddress)
        .StaticProperty("FrameworkRoot", []() { return AppConst::FrameworkRoot(); },
                        [](std::string root) { AppConst::SetFrameworkRoot(std::move(root)); })
        .StaticProperty("_FrameworkRoot", []() { return AppConst::FrameworkRoot(); },
                        [](std::string root) { AppConst::SetFrameworkRoot(std::move(root)); });

    script::Class<LuaHelper>("AppFramework.LuaHelper")
        // Classes live in the registry for the whole process.
        .StaticMethod("GetType",
                      [](const std::string& name) { return script::ProcessLifetime(LuaHelper::GetType(name)); })
        .StaticMethod("GetResManager", &LuaHelper::GetResManager)
        .StaticMethod("GetSoundManager", &LuaHelper::GetSoundManager)
        .StaticMethod("GetGameManager", &LuaHelper::GetGameManager)
        .StaticMethod("OnCallLuaFunc", &LuaHelper::OnCallLuaFunc)
        .StaticMethod("OnJsonCallFunc", &LuaHelper::OnJsonCallFunc);

    script::Class<Util>("AppFramework.Util")
        .StaticField("appVersionState", &Util::appVersionState)
        .StaticField("appVersion", &Util::appVersion)
        .StaticProperty("DataPath", &Util::DataPath)
        .StaticProperty("persistentDataPath", []() { return Util::persistentDataPath(); })
        .StaticMethod("AppContentPath", []() { return Util::AppContentPath(); })
        .StaticMethod("AppContentUrl", &Util::AppContentUrl)
        .StaticMethod("GetRelativePath", &Util::GetRelativePath)
        .StaticMethod("IsLoadStreamingAssets", &Util::IsLoadStreamingAssets)
        .StaticMethod("CheckEnvironment", &Util::CheckEnvironment)
        .StaticMethod("CheckRuntimeFile", &Util::CheckRuntimeFile)
        .StaticMethod("GetFileText", &Util::GetFileText)
        .StaticMethod("createFile", &Util::createFile)
        .StaticMethod("loadFile", &Util::loadFile)
        .StaticMethod("bytesToString", &Util::bytesToString)
        .StaticMethod("deleteFile", &Util::deleteFile)
        .StaticMethod("SaveTexture2D", &Util::SaveTexture2D)
        .StaticMethod("md5", &Util::md5)
        .StaticMethod("md5file", &Util::md5file)
        .StaticMethod("Int", &Util::Int)
        .StaticMethod("Float", &Util::Float)
        .StaticMethod("Long", &Util::Long)
        .StaticMethod("Random", [](int min, int max) { return Util::Random(min, max); })
        .StaticMethod("Random", [](float min, float max) { return Util::Random(min, max); })
        .StaticMethod("Uid", &Util::Uid)
        .StaticMethod("GetTime", &Util::GetTime)
        .StaticMethod("TransUnit", &Util::TransUnit)
        .StaticMethod("Log", &Util::Log)
        .StaticMethod("LogFormat", &Util::LogFormat)
        .StaticMethod("LogWarning", &Util::LogWarning)
        .StaticMethod("LogError", &Util::LogError)
        .StaticMethod("LogErrorFormat", &Util::LogErrorFormat)
        .StaticProperty("NetAvailable", &Util::NetAvailable)
        .StaticProperty("IsWifi", &Util::IsWifi)
        .StaticMethod("ParseIP", &Util::ParseIP)
        .StaticMethod("ConvertToBuildConfigMap", &Util::ConvertToBuildConfigMap)
        .StaticMethod("LoadBuildConfig",
                      [](const std::string& path, std::function<void(const Util::BuildConfig&)> cb) {
                          Util::LoadBuildConfig(path, std::move(cb));
                      })
        .StaticMethod("GetValueInBuildConfig",
                      [](const Util::BuildConfig& map, const std::string& key) {
                          return Util::GetValueInBuildConfig<std::string>(&map, key);
                      })
        // Both forms take the trailing arguments as `params`; a text first
        // argument is a module name, anything else a reflection target.
        .StaticMethod("CallMethod",
                      [](CallTarget o, const std::string& name, int flags, script::Varargs args) {
                          return Util::CallMethod(o.value, name, flags, std::move(args.values));
                      })
        .StaticMethod("CallMethod",
                      [](const std::string& module, const std::string& func, const script::Varargs& args) {
                          return Util::CallMethod(module, func, args.values);
                      })
        .StaticMethod("ClearMemory", &Util::ClearMemory)
        .StaticMethod("getIniEnumData", &Util::getIniEnumData);
    RegisterUtilSceneBindings();

    script::Class<ByteBuffer>("AppFramework.ByteBuffer")
        .Constructor<>()
        // A null byte array makes a writer, as no argument does.
        .Constructor([](std::optional<std::vector<uint8_t>> data) {
            return std::make_shared<ByteBuffer>(data ? &*data : nullptr);
        })
        .Method("Close", &ByteBuffer::Close)
        .Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteShort", &ByteBuffer::WriteShort)
        .Method("WriteInt", &ByteBuffer::WriteInt)
        .Method("WriteLong", &ByteBuffer::WriteLong)
        .Method("WriteFloat", &ByteBuffer::WriteFloat)
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteString", &ByteBuffer::WriteString)
        .Method("WriteBytes", &ByteBuffer::WriteBytes)
        .Method("WriteBuffer", &ByteBuffer::WriteBuffer)
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadUShort", &ByteBuffer::ReadUShort)
        .Method("ReadInt", &ByteBuffer::ReadInt)
        .Method("ReadUInt", &ByteBuffer::ReadUInt)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadULong", &ByteBuffer::ReadULong)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadBuffer", &ByteBuffer::ReadBuffer)
        .Method("Flush", &ByteBuffer::Flush)
        .Method("ToBytes", &ByteBuffer::ToBytes);

    RegisterManagerBindings();
}
