#pragma once
// The script file reader installed into the Lua runtime: plain files found
// through the search folders' templates (bundle mode is switched off).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/script/file_reader.h"

namespace AppFramework {

class LuaLoader : public script::FileReader {
public:
    // Becomes the runtime's one reader, bundle mode off.
    LuaLoader();

    // The registry's "ResourceManager", looked up while missing or destroyed.
    engine::Component* resMgr();

    // Bundle mode only: registers Util.DataPath + lower-cased name when it is
    // a bundle file, under the name without "lua/" and the extension.
    void AddBundle(const std::string& bundleName);
    const std::vector<std::string>& bundles() const { return m_bundles; }

    std::optional<std::vector<uint8_t>> ReadFile(const std::string& fileName) override;

private:
    engine::Ref<engine::Component> m_resMgr;
    std::vector<std::string> m_bundles;
};

}  // namespace AppFramework
