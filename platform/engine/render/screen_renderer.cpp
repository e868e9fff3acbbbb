/*
 * Draws UI trees and the immediate-mode GUI into the player's screen image or a camera's render
 * texture, and encodes images as PNG. DrawScreen sets the order: clear, cameras by depth, overlay
 * roots, GUI controls on top. AllRoots collects the trees to draw, and DrawnByCamera splits them
 * so that DrawScreen's overlay pass and RenderCamera do not draw the same root. DrawTree then
 * walks each tree with a Mapper that turns world points into target pixels for the rasteriser.
 * CaptureScreenshot hangs a one-time handler on the end of the frame that encodes and writes the
 * screen image.
 */
#include "platform/engine/render/screen_renderer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/text.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gui/gui.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/render/glyphs.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

static_assert(sizeof(engine::Color32) == 4, "Color32 rows are handed to libpng as RGBA bytes");

namespace engine::render {

namespace {

// The glyph box of the text generator is 0.8 x the font size high.
constexpr float kGlyphBoxHeight = 0.8f;

// World points of a canvas to target pixels.
struct Mapper {
    enum class Kind { Flat, Projected } kind = Kind::Flat;
    // Flat: the canvas's screen pixels, scaled into the view.
    float halfW = 0, halfH = 0, sx = 1, sy = 1;
    // Both: the view on the target.
    Rect view;
    const Camera* camera = nullptr;

    // The flat origin is the middle of the screen: with a screen 800 wide and a view 400 wide at x
    // = 0, halfW is 400 and sx 0.5, so w.x = 0 lands on 200 and w.x = -400 on 0.
    bool Map(Vector3 w, float& x, float& y) const {
        if (kind == Kind::Flat) {
            x = view.x + (w.x + halfW) * sx;
            y = view.y + (w.y + halfH) * sy;
            return std::isfinite(x) && std::isfinite(y);
        }
        const Vector3 vp = camera->WorldToViewportPoint(w);
        x = view.x + vp.x * view.width;
        y = view.y + vp.y * view.height;
        // A depth of zero or less is not in front of the camera. MapQuad then gives up the whole
        // quad; it is not cut at the camera plane.
        return vp.z > 0 && std::isfinite(x) && std::isfinite(y);
    }
};

struct Target {
    Surface surface;
    Clip clip;
};

Mapper FlatMapper(Rect view) {
    Mapper m;
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    m.halfW = sw / 2, m.halfH = sh / 2;
    m.view = view;
    m.sx = sw > 0 ? view.width / sw : 1;
    m.sy = sh > 0 ? view.height / sh : 1;
    return m;
}

// The view borrows the texture's pixels, so it must not outlive them. An empty view makes FillQuad
// use the vertex colour alone.
TextureView ViewOf(const Texture2D* t) {
    if (!t || t->width() <= 0) return {};
    return {t->pixels().data(), t->width(), t->height(), t->filterMode() == FilterMode::Point};
}

// The quad's corners in target pixels; false when one cannot be placed.
bool MapQuad(const UI::UIQuad& q, const Transform& tr, const Mapper& m, Vertex out[4]) {
    for (int i = 0; i < 4; ++i) {
        if (!m.Map(tr.TransformPoint(q[i].position), out[i].x, out[i].y)) return false;
        out[i].color = q[i].color;
        out[i].u = q[i].uv0.x;
        out[i].v = q[i].uv0.y;
    }
    return true;
}

// Joins a surrogate pair: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired
// half comes back as its own value.
char32_t CodePointAt(const std::u16string& s, size_t i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
        return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{s[i + 1]} - 0xDC00);
    return c;
}

// One glyph standing on `baseline` with its pen at `left`; a missing one is
// the outline of [left, right) x [baseline, top).
void DrawGlyph(Target& t, char32_t cp, int pixelSize, float left, float baseline, float right, float top, Color color) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return;  // control characters draw nothing
    const GlyphBitmap& g = Glyph(cp, pixelSize);
    if (g.missing) {
        OutlineRect(t.surface, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(baseline)),
                    static_cast<int>(std::lround(right)), static_cast<int>(std::lround(top)), color, t.clip);
        return;
    }
    if (g.coverage.empty()) return;
    // g.top counts rows above the baseline, while BlendCoverage wants the index of the top row:
    // with the baseline at 10 and g.top at 7, that row is 16.
    BlendCoverage(t.surface, g.coverage.data(), g.width, g.rows, static_cast<int>(std::lround(left)) + g.left,
                  static_cast<int>(std::lround(baseline)) + g.top - 1, color, t.clip);
}

// Quad i of the mesh belongs to UTF-16 unit i, so the loop moves through both with one index and
// stops at the shorter. Glyphs are drawn upright in the bounding box of their mapped quad,
// whatever rotation the transform has.
void DrawText(Target& t, const UI::Text& text, const Mapper& m) {
    const std::u16string units = base::text::ToUtf16(text.text());
    const std::vector<UI::UIQuad>& mesh = text.mesh();
    const Transform& tr = *text.gameObject()->transform();
    for (size_t i = 0; i < mesh.size() && i < units.size(); ++i) {
        Vertex v[4];
        if (!MapQuad(mesh[i], tr, m, v)) continue;
        float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
        for (const Vertex& p : v) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        if (!(x1 - x0 > 0.5f) || !(y1 - y0 > 0.5f)) continue;  // collapsed: markup, or nothing to draw
        // The quad height is turned back into a font size: 16 pixels / 0.8 = 20. The cap keeps
        // lround within int range; Glyph limits the size further.
        const int size = static_cast<int>(std::lround(std::min((y1 - y0) / kGlyphBoxHeight, 4096.0f)));
        DrawGlyph(t, CodePointAt(units, i), size, x0, y0, x1, y1, mesh[i][0].color);
    }
}

void DrawGraphic(Target& t, UI::Graphic& g, const Mapper& m) {
    if (auto* text = dynamic_cast<UI::Text*>(&g)) return DrawText(t, *text, m);
    TextureView tex;
    Rect uv{0, 0, 1, 1};
    if (auto* img = dynamic_cast<UI::Image*>(&g)) {
        if (Sprite* s = img->sprite(); s && s->texture()) {
            tex = ViewOf(s->texture());
            if (tex.rgba) {
                const Rect r = s->rect();
                // Sprite rect in texels to the 0..1 range: x = 32 and width 16 in a texture 64
                // wide give uv.x = 0.5 and uv.width = 0.25. The check above keeps the division
                // away from an empty view's zero width.
                uv = {r.x / tex.width, r.y / tex.height, r.width / tex.width, r.height / tex.height};
            }
        }
    } else if (auto* raw = dynamic_cast<UI::RawImage*>(&g)) {
        tex = ViewOf(raw->texture());
        uv = raw->uvRect();
    }
    const Transform& tr = *g.gameObject()->transform();
    for (const UI::UIQuad& q : g.mesh()) {
        Vertex v[4];
        if (!MapQuad(q, tr, m, v)) continue;
        // Maps the mesh's own 0..1 coordinates into uv. Sample clamps the result, so a uvRect
        // reaching past 1 stretches the edge texels instead of tiling.
        for (Vertex& p : v) p.u = uv.x + p.u * uv.width, p.v = uv.y + p.v * uv.height;
        FillQuad(t.surface, v, tex, t.clip);
    }
}

void DrawTree(Target& t, GameObject* go, const Mapper& m) {
    if (!go->activeInHierarchy()) return;
    for (UI::Graphic* g : go->GetComponents<UI::Graphic>())
        if (g->isActiveAndEnabled()) Player::Guard([&] { DrawGraphic(t, *g, m); });
    // A copy: drawing never changes the hierarchy, but a child list is cheap to keep.
    const std::vector<Transform*> children = go->transform()->children();
    // Canvases nested in this tree are drawn here with the same mapper, because CollectRoots does
    // not look below a root it has found.
    for (Transform* c : children) DrawTree(t, c->gameObject(), m);
}

struct Root {
    GameObject* go;
    UI::Canvas* canvas;  // null: a RectTransform root without one
};

// Searches depth first and stops at each root it adds, so no object is drawn from two roots. A
// root canvas that is disabled also ends the search, which leaves out everything beneath it.
void CollectRoots(GameObject* go, bool sceneRoot, std::vector<Root>& out) {
    if (!go->activeInHierarchy()) return;
    UI::Canvas* c = go->GetComponent<UI::Canvas>();
    if (c && c->isRootCanvas()) {
        if (c->isActiveAndEnabled()) out.push_back({go, c});
        return;
    }
    // Counts only for the top object of a scene; deeper down, a RectTransform needs a root above
    // it to be drawn.
    if (sceneRoot && !c && dynamic_cast<RectTransform*>(go->transform())) {
        out.push_back({go, nullptr});
        return;
    }
    const std::vector<Transform*> children = go->transform()->children();
    for (Transform* child : children) CollectRoots(child->gameObject(), false, out);
}

// The order of this list matters: the later sorts are stable and fall back on it for equal sorting
// orders.
std::vector<Root> AllRoots(Player& player) {
    std::vector<Root> out;
    SceneManager& sm = player.scenes();
    std::vector<Scene*> scenes;
    for (int i = 0; i < sm.sceneCount(); ++i) scenes.push_back(sm.GetSceneAt(i));
    scenes.push_back(sm.dontDestroyOnLoadScene());
    for (Scene* s : scenes)
        if (s)
            for (GameObject* go : s->GetRootGameObjects()) CollectRoots(go, true, out);
    return out;
}

// A canvas that has lost its camera gives false and so joins the overlay roots; a root without a
// canvas does too.
bool DrawnByCamera(const Root& r) {
    return r.canvas && r.canvas->renderMode() != UI::RenderMode::ScreenSpaceOverlay && r.canvas->worldCamera();
}

void DrawRoots(Target& t, std::vector<Root> roots, const Mapper& m) {
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        return (a.canvas ? a.canvas->sortingOrder() : 0) < (b.canvas ? b.canvas->sortingOrder() : 0);
    });
    for (const Root& r : roots) DrawTree(t, r.go, m);
}

Surface ScreenSurface(Player& player) {
    ScreenImage& img = player.screenImage();
    return {img.width(), img.height(), img.MutablePixels()};
}

Color32 Opaque(Color c) {
    Color32 v = Color32::From(c);
    v.a = 255;
    return v;
}

void DrawGuiControls(Target& t) {
    const float h = static_cast<float>(t.surface.height);
    // Flips the axis: on a surface 600 high, a rect at y = 10 with height 20 becomes rows 570 to
    // 590. Floor and ceil round outwards so that partly covered pixels count.
    auto toClip = [&](Rect r) {  // GUI rects run downwards from the top left
        return Clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(h - r.yMax())),
                    static_cast<int>(std::ceil(r.xMax())), static_cast<int>(std::ceil(h - r.y))};
    };
    for (const GUIControl& c : GUI::lastRepaint()) {
        const Clip clip = Intersect(t.clip, toClip(c.clip));
        const Clip box = toClip(c.rect);
        switch (c.kind) {
            case GUIControlKind::Window:
            case GUIControlKind::Box:
                FillRect(t.surface, box.x0, box.y0, box.x1, box.y1, {0.1f, 0.1f, 0.1f, 0.75f}, clip);
                break;
            case GUIControlKind::Button:
                FillRect(t.surface, box.x0, box.y0, box.x1, box.y1, {0.35f, 0.35f, 0.35f, 0.9f}, clip);
                OutlineRect(t.surface, box.x0, box.y0, box.x1, box.y1, {0.6f, 0.6f, 0.6f, 1}, clip);
                break;
            case GUIControlKind::TextArea:
                FillRect(t.surface, box.x0, box.y0, box.x1, box.y1, {0.05f, 0.05f, 0.05f, 0.8f}, clip);
                break;
            default: break;
        }
        if (c.text.empty() || c.fontSize <= 0) continue;
        // Greedy wrap with the text generator's advances, inside the padding.
        const float size = static_cast<float>(c.fontSize);
        const float left = c.rect.x + GUI::kTextPadding, right = c.rect.xMax() - GUI::kTextPadding;
        float pen = left, lineTop = c.rect.y + GUI::kTextPadding;
        const std::u16string units = base::text::ToUtf16(c.text);
        Target inner{t.surface, clip};
        for (size_t i = 0; i < units.size(); ++i) {
            const char32_t cp = CodePointAt(units, i);
            if (cp > 0xFFFF) ++i;
            if (cp == '\n') {
                pen = left, lineTop += size;
                continue;
            }
            // Code points below 0x1100 advance half the font size, others all of it: at size 20,
            // 10 and 20 pixels.
            const float advance = (cp < 0x1100 ? 0.5f : 1.0f) * size;
            // Lines break between any two characters. The pen > left test lets a glyph wider than
            // the line stay on it, so no empty line comes first.
            if (pen + advance > right && pen > left) pen = left, lineTop += size;
            const float baseline = h - (lineTop + size * kGlyphBoxHeight);
            DrawGlyph(inner, cp, c.fontSize, pen, baseline, pen + advance, baseline + size * kGlyphBoxHeight, c.color);
            pen += advance;
        }
    }
}

}  // namespace

void RenderCamera(Camera& camera) {
    Player& player = Player::Current();
    Target t;
    Rect view;
    if (RenderTexture* rt = camera.targetTexture()) {
        // The call rebuilds the buffer after a Release, and the surface borrows it, so the texture
        // must not be released or resized while drawing goes on.
        std::vector<Color32>& px = rt->pixels();
        t.surface = {rt->width(), rt->height(), px.data()};
        std::fill(px.begin(), px.end(), Color32::From(camera.backgroundColor()));
        view = {0, 0, static_cast<float>(rt->width()), static_cast<float>(rt->height())};
        t.clip = Clip::Whole(t.surface);
    } else {
        t.surface = ScreenSurface(player);
        view = camera.pixelRect();
        t.clip = Intersect(Clip::Whole(t.surface),
                           {static_cast<int>(std::floor(view.x)), static_cast<int>(std::floor(view.y)),
                            static_cast<int>(std::ceil(view.xMax())), static_cast<int>(std::ceil(view.yMax()))});
        // FillRect blends, so only a full alpha replaces what earlier cameras left in this rect.
        // The render texture above is overwritten instead and keeps the background's alpha.
        FillRect(t.surface, t.clip.x0, t.clip.y0, t.clip.x1, t.clip.y1, Opaque(camera.backgroundColor()).ToColor(), t.clip);
    }
    if (!t.surface.pixels) return;
    std::vector<Root> mine;
    for (const Root& r : AllRoots(player))
        if (DrawnByCamera(r) && r.canvas->worldCamera() == &camera) mine.push_back(r);
    Mapper flat = FlatMapper(view);
    Mapper projected;
    projected.kind = Mapper::Kind::Projected;
    projected.view = view;
    projected.camera = &camera;
    std::stable_sort(mine.begin(), mine.end(),
                     [](const Root& a, const Root& b) { return a.canvas->sortingOrder() < b.canvas->sortingOrder(); });
    for (const Root& r : mine)
        DrawTree(t, r.go, r.canvas->renderMode() == UI::RenderMode::WorldSpace ? projected : flat);
}

void DrawScreen(Player& player) {
    ScreenImage& img = player.screenImage();
    // This surface and the one RenderCamera takes for the screen point into the same image, so
    // that image must not be resized before the GUI pass ends.
    Target t{ScreenSurface(player), {}};
    if (!t.surface.pixels) return;
    t.clip = Clip::Whole(t.surface);
    std::fill_n(t.surface.pixels, static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()),
                Color32(0, 0, 0, 255));
    std::vector<Camera*> cameras;
    for (GameObject* go : player.AllGameObjects())
        for (Camera* c : go->GetComponents<Camera>())
            if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    for (Camera* c : cameras) Player::Guard([c] { RenderCamera(*c); });
    std::vector<Root> overlay;
    for (const Root& r : AllRoots(player))
        if (!DrawnByCamera(r)) overlay.push_back(r);
    const Rect screen{0, 0, static_cast<float>(t.surface.width), static_cast<float>(t.surface.height)};
    DrawRoots(t, std::move(overlay), FlatMapper(screen));
    DrawGuiControls(t);
}

void InstallScreenRenderer(Player& player) {
    player.SetScreenDrawer([&player] { DrawScreen(player); });
}

std::vector<uint8_t> EncodePng(const Color32* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) throw base::ArgumentException("An empty image has no PNG form");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride makes the writer start at the last row (our top row).
    const png_int_32 stride = -static_cast<png_int_32>(width * 4);
    png_alloc_size_t size = 0;
    // Called without a buffer, libpng only reports the size needed; the second call writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr))
        throw base::ArgumentException(std::string("PNG encoding failed: ") + image.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride, nullptr))
        throw base::ArgumentException(std::string("PNG encoding failed: ") + image.message);
    out.resize(size);
    return out;
}

std::vector<uint8_t> EncodeScreenPng(Player& player) {
    ScreenImage& img = player.ReadScreenImage();
    return EncodePng(img.MutablePixels(), img.width(), img.height());
}

}  // namespace engine::render

namespace engine {

void ScreenCapture::CaptureScreenshot(std::string filename) {
    Player& player = Player::Current();
    std::string path = filename;
    if (!std::filesystem::path(path).is_absolute()) path = Application::persistentDataPath() + "/" + filename;
    player.RequestScreenImage();
    // The handler must know its own id to remove itself, but the id exists only once
    // AddStepHandler returns. The shared int is filled in afterwards and read when the handler
    // runs; a plain captured copy would stay 0.
    auto id = std::make_shared<int>(0);
    *id = player.AddStepHandler(FrameStep::EndOfFrame, [id, path, &player] {
        // Removed before the write, so a failed write is not tried again each frame.
        player.RemoveStepHandler(*id);
        try {
            const std::filesystem::path parent = std::filesystem::path(path).parent_path();
            if (!parent.empty()) base::file::CreateDirectories(parent.string());
            base::file::WriteAllBytes(path, render::EncodeScreenPng(player));
        } catch (const std::exception& e) {
            Debug::LogError("Screenshot " + path + " could not be written: " + e.what());
        }
    });
}

}  // namespace engine

namespace engine {
// Draws at once. Without a render texture the result lasts only until the next DrawScreen, which
// clears the screen first.
void Camera::Render() { render::RenderCamera(*this); }
}  // namespace engine
