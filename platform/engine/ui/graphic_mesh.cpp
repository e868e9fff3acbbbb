// The mesh step of the UI rebuild.
#include <utility>

#include "platform/engine/player.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/graphic.h"

namespace engine::UI {

namespace {
// Graphics waiting for a rebuild. Refs to graphics of an earlier player
// read null and are dropped on the next walk.
struct Statics {
    std::vector<Ref<Graphic>> queue;
};
Statics& S() {
    static Statics s;
    return s;
}
}  // namespace

void Graphic::QueueRebuild() {
    if (queued_) return;
    queued_ = true;
    S().queue.emplace_back(this);
}

void Graphic::Rebuild() {
    if (verticesDirty_) {
        std::vector<UIQuad> quads;
        OnPopulateMesh(quads);
        mesh_ = std::move(quads);
    }
    ClearDirty();
}

void Graphic::RebuildDirtyGraphics() {
    // Graphics dirtied while this walk runs wait for the next rebuild.
    std::vector<Ref<Graphic>> now = std::exchange(S().queue, {});
    std::vector<Ref<Graphic>> waiting;
    for (Ref<Graphic>& r : now) {
        Graphic* g = r.get();
        if (!g) continue;
        if (!g->verticesDirty_ && !g->layoutDirty_ && !g->materialDirty_) {
            g->queued_ = false;
            continue;
        }
        if (!g->isActiveAndEnabled()) {
            waiting.push_back(std::move(r));
            continue;
        }
        g->queued_ = false;
        Player::Guard([g] { g->Rebuild(); });
    }
    auto& q = S().queue;
    q.insert(q.begin(), std::make_move_iterator(waiting.begin()), std::make_move_iterator(waiting.end()));
}

void Graphic::OnPopulateMesh(std::vector<UIQuad>& quads) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Color c = color();
    quads.push_back({UIVertex{{r.xMin(), r.yMax(), 0}, c, {0, 1}}, UIVertex{{r.xMax(), r.yMax(), 0}, c, {1, 1}},
                     UIVertex{{r.xMax(), r.yMin(), 0}, c, {1, 0}}, UIVertex{{r.xMin(), r.yMin(), 0}, c, {0, 0}}});
}

}  // namespace engine::UI
