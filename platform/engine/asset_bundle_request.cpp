/*
 * Opens asset bundles behind an asynchronous operation. The open itself is one synchronous call
 * held in a callable; Advance merely counts frames down before Finish runs it. Asking for the
 * bundle or forcing completion reaches the same Finish early, and opened_ ensures the callable
 * runs at most once.
 */
#include "platform/engine/asset_bundle_request.h"

#include "platform/engine/player.h"

namespace engine {

// Returned by reference so the default can be changed; requests already built keep their own
// count.
int& AssetBundleCreateRequest::DefaultFrames() {
    static int frames = 1;
    return frames;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(Opener open, int frames)
    : open_(std::move(open)), frames_(frames < 1 ? 1 : frames), remaining_(frames_) {}

namespace {
// Without a player nothing advances the request, so it opens when its bundle is asked for or it is
// forced.
void StartIfPlaying(const std::shared_ptr<AssetBundleCreateRequest>& op) {
    if (Player::TryCurrent()) AsyncOperation::Start(op);
}
}  // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundleCreateRequest::LoadFromFileAsync(const std::string& path) {
    auto op = std::make_shared<AssetBundleCreateRequest>([path] { return AssetBundle::LoadFromFile(path); });
    StartIfPlaying(op);
    return op;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundleCreateRequest::LoadFromStreamAsync(
    std::unique_ptr<base::Stream> stream, std::string name) {
    // std::function needs a copyable callable; the holder hands the stream over once.
    auto holder = std::make_shared<std::unique_ptr<base::Stream>>(std::move(stream));
    auto op = std::make_shared<AssetBundleCreateRequest>([holder, name]() -> AssetBundle* {
        if (!*holder) return nullptr;
        return AssetBundle::LoadFromStream(std::move(*holder), name);
    });
    StartIfPlaying(op);
    return op;
}

void AssetBundleCreateRequest::Finish() {
    if (opened_) return;
    // Set before the callable runs, so a nested call to Finish returns at once.
    opened_ = true;
    Opener open = std::move(open_);
    open_ = nullptr;
    if (open) bundle_ = open();
    Complete();
}

AssetBundle* AssetBundleCreateRequest::assetBundle() {
    if (!opened_) Finish();
    return bundle_.get();
}

void AssetBundleCreateRequest::Advance() {
    if (opened_) return;
    if (--remaining_ <= 0) {
        Finish();
        return;
    }
    // With 4 frames the first advance leaves 3 and reports 0.25.
    set_progress(static_cast<float>(frames_ - remaining_) / static_cast<float>(frames_));
}

void AssetBundleCreateRequest::ForceComplete() { Finish(); }

}  // namespace engine
