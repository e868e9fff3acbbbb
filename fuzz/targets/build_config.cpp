// The build configuration map: LoadBuildConfig with outside bytes as the text
// asset the resource layer hands back, then the look-ups the update step makes.
#include "core/util.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/engine/bundle_file.h"

using AppFramework::Util;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::TextAsset asset("Assets/_Resource/Config/BuildConfig.txt", qorv_fuzz::Bytes(data, size));
    Util::loadAssetLink() = [&asset](const std::string&, std::function<void(engine::Object*)> onLoaded) {
        onLoaded(&asset);
    };
    bool called = false;
    try {
        Util::LoadBuildConfig("Config/BuildConfig", [&called](const Util::BuildConfig& map) {
            called = true;
            for (const auto& [key, value] : map) {
                std::optional<std::string> text;
                const bool found = Util::TryGetValueInBuildConfig<std::string>(&map, key, text);
                qorv_fuzz::Check(found == (value.IsNil() || value.kind() == script::Value::Kind::String),
                                 "a listed key is not found");
                qorv_fuzz::Check(Util::GetValueInBuildConfig<std::string>(&map, key) == text,
                                 "the two look-ups of a key disagree");
            }
            Util::GetValueInBuildConfig<std::string>(&map, "appVer");
            Util::GetValueInBuildConfig<std::string>(&map, "resVer");
        });
    } catch (const base::FormatException&) {
        // Not JSON, or not an object: the caller reports the configuration as refused.
        qorv_fuzz::Check(!called, "a refused configuration still called back");
    }
    Util::loadAssetLink() = nullptr;
    return 0;
}
