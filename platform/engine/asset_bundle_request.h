#pragma once
// Asynchronous bundle opens. An open completes after a configurable number of
// advanced frames (default 1), or at once when its bundle is asked for.
#include <functional>
#include <memory>
#include <string>

#include "platform/base/stream.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/bundle_file.h"

namespace engine {

class AssetBundleCreateRequest : public AsyncOperation {
public:
    using Opener = std::function<AssetBundle*()>;

    // Frames an open takes when started through the Load...Async calls.
    static int& DefaultFrames();

    // Not started: it advances only when something calls Advance, or
    // completes when forced. `frames` below 1 counts as 1.
    explicit AssetBundleCreateRequest(Opener open, int frames = DefaultFrames());

    // Started with the current player (when there is one): advanced at step 7.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    // The bundle keeps the stream; a failed open closes it.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromStreamAsync(std::unique_ptr<base::Stream> stream,
                                                                         std::string name = {});

    // The opened bundle, null when the open failed or the bundle was unloaded.
    // Asking before completion finishes the open synchronously.
    AssetBundle* assetBundle();

    void Advance() override;
    void ForceComplete() override;

private:
    void Finish();

    Opener open_;
    int frames_;
    int remaining_;
    Ref<AssetBundle> bundle_;
    bool opened_ = false;
};

}  // namespace engine
