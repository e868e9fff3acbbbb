// Script bindings of the framework core. The host calls RegisterCoreBindings()
// once at start-up (it is idempotent).
#include "core/app_const.h"
#include "core/base.h"
#include "core/byte_buffer.h"
#include "core/game_manager.h"
#include "core/lua_helper.h"
#include "core/lua_manager.h"
#include "core/manager.h"
#include "core/message.h"
#include "core/util.h"
#include "core/view.h"
#include "platform/script/class.h"

using namespace AppFramework;

void RegisterCoreBindings() {
    if (!script::Registry::Global().FirstTime("core")) return;

    script::Class<script::ClassInfo>("script.ClassInfo")
        .Property("FullName", [](const script::ClassInfo& c) { return c.fullName(); })
        .Property("Name", [](const script::ClassInfo& c) { return c.name(); });

    script::Class<IMessage>("IMessage")
        .Property("Name", [](const IMessage& m) { return m.Name(); })
        .Property("Type", [](const IMessage& m) { return m.Type(); })
        .Method("ToString", [](const IMessage& m) { return m.ToString(); });

    script::Class<Base, engine::GameBehaviour>("Base");
    script::Class<Manager, Base>("Manager");
    script::Class<View, Base>("View").Method("OnMessage", [](View& v, IMessage* m) { v.OnMessage(m); });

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
        .StaticMethod("GetType", &LuaHelper::GetType)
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
        .StaticMethod("CallMethod",
                      [](const script::Value& o, const std::string& name, int flags, std::vector<script::Value> args) {
                          return Util::CallMethod(o, name, flags, std::move(args));
                      })
        .StaticMethod("CallMethod", [](const std::string& module, const std::string& func) {
            return Util::CallMethod(module, func);
        })
        .StaticMethod("CallMethod",
                      [](const std::string& module, const std::string& func, std::vector<script::Value> args) {
                          return Util::CallMethod(module, func, args);
                      })
        .StaticMethod("ClearMemory", &Util::ClearMemory)
        .StaticMethod("getIniEnumData", &Util::getIniEnumData);

    script::Class<ByteBuffer>("AppFramework.ByteBuffer")
        .Constructor<>()
        .Constructor<std::vector<uint8_t>>()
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
}
