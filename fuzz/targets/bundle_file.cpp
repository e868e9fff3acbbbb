// The engine's bundle container over outside bytes: open, load every asset
// under its own type and under every other one, then unload.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/player.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Player player;
    AssetBundle* bundle =
        AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(qorv_fuzz::Bytes(data, size), false), "fuzz");
    if (!bundle) {
        AssetBundle::ResetForTests();
        return 0;
    }
    for (const std::string& name : bundle->GetAllAssetNames()) {
        qorv_fuzz::Check(bundle->Contains(name), "a listed asset is not contained");
        Asset* asset = bundle->LoadAsset(name);
        // An unreadable payload (audio is decoded as it loads) loads as null.
        if (!asset) continue;
        qorv_fuzz::Check(bundle->LoadAsset(name) == asset, "loading an asset again gave another object");
        qorv_fuzz::Check(bundle->LoadAsset(name, asset->type()) == asset, "an asset does not load under its type");
        if (auto* text = dynamic_cast<TextAsset*>(asset)) (void)text->text().size();
        for (int t = 0; t <= static_cast<int>(AssetType::Material); ++t)
            if (static_cast<AssetType>(t) != asset->type())
                qorv_fuzz::Check(bundle->LoadAsset(name, static_cast<AssetType>(t)) == nullptr,
                                 "an asset loaded under another type");
    }
    bundle->Unload(true);
    AssetBundle::ResetForTests();
    return 0;
}
