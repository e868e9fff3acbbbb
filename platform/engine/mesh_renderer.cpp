/*
 * Works out at each UIRebuild step which mesh renderers an enabled camera can see, tells their
 * objects' components when that changes, and keeps per-renderer material copies. OnEnable enters a
 * renderer in the current player's list, and that list's step handler runs VisibilityPass, which
 * tests bounds() with InView. Disabling does not take a renderer off the list: the pass counts it
 * as unseen, and drops it only once its Ref is null. Separately, instance_ and ownsInstance_ must
 * change together, because OnDestroy destroys what instance_ holds whenever ownsInstance_ is set.
 */
#include "platform/engine/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace engine {

namespace {
// One list per player, owned by its step handler so it goes with the player.
struct Renderers {
    std::vector<Ref<MeshRenderer>> list;
};
struct Statics {
    // Weak, because the handler's captured pointer is what keeps the list alive: once the handler
    // is gone, lock() gives null and CurrentRenderers makes a new list.
    std::weak_ptr<Renderers> renderers;
    Player* player = nullptr;
};
Statics& S() {
    static Statics s;
    return s;
}
}  // namespace

struct VisibilityPass {
    static void Run(Renderers& r) {
        std::erase_if(r.list, [](const Ref<MeshRenderer>& m) { return !m; });
        std::vector<Camera*> cameras;
        for (Camera* c : FindObjectsOfType<Camera>())
            if (c->isActiveAndEnabled()) cameras.push_back(c);
        // A snapshot: the callbacks may add or destroy renderers.
        std::vector<Ref<MeshRenderer>> now = r.list;
        for (const Ref<MeshRenderer>& ref : now) {
            MeshRenderer* m = ref.get();
            if (!m) continue;
            bool seen = false;
            if (m->isActiveAndEnabled()) {
                const Bounds box = m->bounds();
                const int layerBit = 1 << m->gameObject()->layer();
                for (Camera* c : cameras)
                    if ((c->cullingMask() & layerBit) != 0 && MeshRenderer::InView(*c, box)) {
                        seen = true;
                        break;
                    }
            }
            // Only a change goes on to the callbacks. visible_ is stored first, so isVisible()
            // already gives the new answer inside them.
            if (seen == m->visible_) continue;
            m->visible_ = seen;
            // Held as Refs because one callback may destroy a component later in the list. The
            // renderer itself may go too, so m is not touched from here on.
            std::vector<Ref<Component>> targets;
            for (Component* c : m->gameObject()->GetAllComponents()) targets.emplace_back(c);
            for (const Ref<Component>& t : targets)
                if (Component* c = t.get())
                    Player::Guard([&] { seen ? c->OnBecameVisible() : c->OnBecameInvisible(); });
        }
    }
};

namespace {
std::shared_ptr<Renderers> CurrentRenderers() {
    Player& p = Player::Current();
    Statics& s = S();
    if (auto r = s.renderers.lock(); r && s.player == &p) return r;
    auto r = std::make_shared<Renderers>();
    p.AddStepHandler(FrameStep::UIRebuild, [r] { VisibilityPass::Run(*r); });
    s.renderers = r;
    s.player = &p;
    return r;
}
}  // namespace

Material* MeshRenderer::material() const {
    if (ownsInstance_ && instance_ && instance_.get() == material_.get()) return instance_.get();
    Material* shared = material_.get();
    if (!shared) return nullptr;
    Material* copy = Material::Create(*shared);
    copy->set_name(shared->name() + " (Instance)");
    instance_ = copy;
    ownsInstance_ = true;
    const_cast<MeshRenderer*>(this)->material_ = copy;
    return copy;
}

void MeshRenderer::set_material(Material* m) {
    // An assigned material is used as given (it is not this renderer's to free).
    material_ = m;
    instance_ = m;
    ownsInstance_ = false;
}

void MeshRenderer::set_sharedMaterial(Material* m) {
    material_ = m;
    instance_.Reset();
    ownsInstance_ = false;
}

// The bits of i pick the corner: i = 5 is +x, -y, +z. All eight are needed because rotation can
// make any of them the outermost. A unit cube turned 45 degrees about y gets extents of about
// 0.707 in x and z and 0.5 in y.
Bounds MeshRenderer::bounds() const {
    const Transform* t = transform();
    Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    const Vector3 c = localBounds_.center, e = localBounds_.extents;
    for (int i = 0; i < 8; ++i) {
        Vector3 p = t->TransformPoint({c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y),
                                       c.z + ((i & 4) ? e.z : -e.z)});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

void MeshRenderer::OnEnable() {
    auto r = CurrentRenderers();
    if (std::find(r->list.begin(), r->list.end(), this) == r->list.end()) r->list.emplace_back(this);
}

void MeshRenderer::OnDestroy() {
    // Only a copy made by material() is destroyed here; an assigned material may be in use
    // elsewhere.
    if (ownsInstance_) {
        if (Material* m = instance_.get()) Destroy(m);
    }
    instance_.Reset();
    ownsInstance_ = false;
}

bool MeshRenderer::InView(const Camera& camera, const Bounds& worldBox) {
    // The box's corners in camera space against the six sides of the view
    // volume: hidden when all corners lie outside one side.
    const Transform* t = camera.transform();
    const Quaternion inv = Quaternion::Inverse(t->rotation());
    const Vector3 pos = t->position(), c = worldBox.center, e = worldBox.extents;
    const float tanY = camera.orthographic() ? 0 : std::tan(camera.fieldOfView() * Mathf::Deg2Rad / 2);
    const float aspect = camera.aspect();
    const float orthoY = camera.orthographicSize(), orthoX = orthoY * aspect;
    // One count per side of the view. A box with some corners beyond the left side and the rest
    // beyond the top passes even if it misses the view, so the test errs towards visible.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Vector3 p = inv * (Vector3{c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y),
                                   c.z + ((i & 4) ? e.z : -e.z)} - pos);
        // Half the view's height at this corner's depth. With a 60 degree field of view and p.z =
        // 10 it is about 5.77; an orthographic view has the same height at every depth.
        float hy = camera.orthographic() ? orthoY : tanY * p.z;
        float hx = camera.orthographic() ? orthoX : tanY * aspect * p.z;
        outside[0] += p.z < camera.nearClipPlane();
        outside[1] += p.z > camera.farClipPlane();
        outside[2] += p.x < -hx;
        outside[3] += p.x > hx;
        outside[4] += p.y < -hy;
        outside[5] += p.y > hy;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

}  // namespace engine
