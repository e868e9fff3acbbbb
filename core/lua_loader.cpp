/*
 * Reads Lua files through the base reader and records the names of script bundles found in the
 * data folder.
 */
#include "core/lua_loader.h"

#include "core/app_const.h"
#include "core/app_facade.h"
#include "core/manager_name.h"
#include "core/util.h"
#include "platform/base/file.h"
#include "platform/base/text.h"
#include "platform/engine/bundle_file.h"

namespace AppFramework {

LuaLoader::LuaLoader() { bundleMode = false; }

engine::Component* LuaLoader::resMgr() {
    // The lookup is repeated while the handle is empty, so the loader may be created before the
    // resource manager is registered.
    if (!m_resMgr) m_resMgr = AppFacade::Instance()->GetManager<engine::Component>(ManagerName::Resource);
    return m_resMgr.get();
}

void LuaLoader::AddBundle(const std::string& bundleName) {
    std::string path = Util::DataPath() + base::text::AsciiLower(bundleName);
    if (!base::file::Exists(path)) return;
    // Only a file that reads as a bundle counts.
    auto bytes = base::file::ReadAllBytes(path);
    // The size test comes first, so a file shorter than four bytes is never indexed past its end.
    if (bytes.size() < 4 || bytes[0] != 'Q' || bytes[1] != 'B' || bytes[2] != 'N' || bytes[3] != 'D') return;
    std::string name = base::text::AsciiLower(bundleName);
    name = base::text::Replace(name, "lua/", "");
    const std::string ext = base::text::AsciiLower(AppConst::ExtName());
    // The extension is cut only from the end: if it were ".x", "Lua/Logic.x" would be listed as
    // "logic".
    if (!ext.empty() && base::text::EndsWith(name, ext)) name.resize(name.size() - ext.size());
    m_bundles.push_back(name);
}

std::optional<std::vector<uint8_t>> LuaLoader::ReadFile(const std::string& fileName) {
    return script::FileReader::ReadFile(fileName);
}

}  // namespace AppFramework
