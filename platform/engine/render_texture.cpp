/*
 * Makes render textures, owns them in one static list and remembers the active one; a destroyed
 * texture stays in the list as an emptied object until a later Create removes it.
 */
#include "platform/engine/render_texture.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "platform/base/errors.h"

namespace engine {

namespace {
struct Statics {
    // Live targets; destroyed ones are dropped on the next Create, never from
    // inside the destroy call.
    std::vector<std::unique_ptr<RenderTexture>> all;
    Ref<RenderTexture> active;
};
Statics& S() {
    static Statics s;
    return s;
}
}  // namespace

RenderTexture* RenderTexture::Create(int width, int height, int depth) {
    // 32768 x 16384 pixels need 2^31 bytes, one more than the limit, and are refused.
    if (width <= 0 || height <= 0 || int64_t{width} * height * 4 > std::numeric_limits<int32_t>::max())
        throw base::ArgumentException("A render texture of " + std::to_string(width) + " x " +
                                      std::to_string(height) + " pixels cannot be made");
    auto& all = S().all;
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& p) { return !p->IsAlive(); }), all.end());
    all.push_back(std::unique_ptr<RenderTexture>(new RenderTexture(width, height, depth)));
    return all.back().get();
}

RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(width), height_(height), depth_(depth),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

RenderTexture* RenderTexture::active() { return S().active.get(); }
void RenderTexture::set_active(RenderTexture* rt) { S().active = rt; }

std::vector<Color32>& RenderTexture::pixels() {
    // After Release this brings back fresh pixels; otherwise the size already matches and nothing
    // changes.
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    return pixels_;
}

void RenderTexture::Release() {
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void RenderTexture::OnObjectDestroyed() {
    MarkDestroyed();
    // With both sides at zero, a later pixels() call gives an empty vector instead of bringing the
    // buffer back.
    width_ = height_ = 0;
    Release();
}

}  // namespace engine
