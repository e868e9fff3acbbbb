/*
 * Draws a polyline into a texture shown by a RawImage. Init creates the texture and two pixel
 * buffers of equal size: the plain background and the working picture. A draw copies the
 * background over the working picture, turns the points into a list of pixel indices and colours,
 * and writes that list at once or bit by bit through a tween. Show then uploads the working
 * picture. Init must come before a draw; ReStartToDraw sees to that itself.
 */
#include "ui/draw_2d_ui_line.h"

#include <algorithm>
#include <cmath>

#include "platform/base/errors.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"

using namespace engine;
using engine::UI::RawImage;

namespace {

// Cut toward zero, kept far from int overflow (points may lie anywhere).
int64_t Whole(float v) {
    constexpr float kLimit = 1 << 30;
    // NaN would pass through the clamp, and casting it to an integer is undefined. Other values
    // lose their fraction: -2.7 gives -2.
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

// Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(float v) {
    constexpr float kLimit = 1 << 30;
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::nearbyint(std::clamp(v, -kLimit, kLimit)));
}

// Copies of each segment by y offset: flat ones in the reveal are thinner.
constexpr float kImmediateOffsets[] = {0, 2, 1, -1};
// The order matters: a flat segment takes just the first three entries, 0, 2 and 1, while any
// other takes all seven, from -3 to 3.
constexpr float kAnimOffsets[] = {0, 2, 1, -1, -2, 3, -3};
constexpr int kAnimFlatCount = 3;

}  // namespace

void Draw2DUILine::ReStartToDraw() {
    if (!m_BgTexture) Init(Rect{0, 0, static_cast<float>(widthPixels_), static_cast<float>(heightPixels_)});
    Draw2DLine(&m_ListPoints, DrawLineType, false);
}

void Draw2DUILine::Init(Rect pixelSize) {
    (void)pixelSize;
    // A running reveal must end before the buffers and the texture it writes to are replaced.
    StopReveal();
    if (m_BgTexture) DestroyImmediate(m_BgTexture);
    m_BgTexture = Texture2D::Create(widthPixels_, heightPixels_);
    // An image already known is kept, then one on this object is tried, and only then is a child
    // made to carry it.
    if (!m_BgImage) m_BgImage = gameObject()->GetComponent<RawImage>();
    if (!m_BgImage) {
        GameObject* child = GameObject::Create("Draw Line");
        child->AddComponent<RectTransform>();
        child->transform()->SetParent(transform(), false);
        child->transform()->set_localPosition(Vector3{0, 0, 0});
        m_BgImage = child->AddComponent<RawImage>();
    }
    m_BgImage->set_texture(m_BgTexture.get());
    // Must follow set_texture, since the native size is that of the texture.
    m_BgImage->SetNativeSize();
    const size_t count = static_cast<size_t>(widthPixels_) * static_cast<size_t>(heightPixels_);
    m_PixelsDrawLine.assign(count, Color32{});
    // BgColor is copied into the buffer here, so a later change of it shows only after another
    // Init.
    m_PixelsBg.assign(count, BgColor);
}

void Draw2DUILine::Draw2DLine(const std::vector<Vector2>* data, Draw2DUILineType type, bool isNeedBaseLine) {
    (void)type, (void)isNeedBaseLine;
    // The data only decides whether the old picture is wiped first; the segments come from
    // m_ListPoints. The draw below still runs, so a base line can appear without any segment.
    if (!data || data->size() <= 1) {
        m_BgTexture->SetPixels32(m_PixelsBg);
        m_BgTexture->Apply();
    }
    if (DrawLineType == Draw2DUILineType::Immediate)
        ImmediaDraw(NeedBaseLine);
    else
        AnimDraw(AnimTime, NeedBaseLine);
}

// Steps one pixel at a time along the longer axis and interpolates the other, so the line has no
// gaps. From (0, 0) to (4, 2) x runs 0 to 3, y is 0, 0.5, 1, 1.5 and rounds to 0, 0, 1, 2; at
// width 100 the indices are 0, 1, 102, 203.
std::vector<PixelInfo> Draw2DUILine::DrawLine(Vector2 from, Vector2 to, Color32 color) const {
    std::vector<PixelInfo> out;
    const bool xMajor = std::abs(to.x - from.x) > std::abs(to.y - from.y);
    const float fromMajor = xMajor ? from.x : from.y, toMajor = xMajor ? to.x : to.y;
    const float fromMinor = xMajor ? from.y : from.x, toMinor = xMajor ? to.y : to.x;
    const int64_t step = toMajor - fromMajor < 0 ? -1 : 1;
    const int64_t begin = Whole(fromMajor), end = Whole(toMajor);
    const int64_t last = static_cast<int64_t>(m_PixelsDrawLine.size()) - 1;
    // The end is left out, because the next segment starts on it. Two equal points give no pixels.
    for (int64_t b = begin; step > 0 ? b < end : b > end; b += step) {
        // A non-empty range means the ends differ on the major axis: no division by zero.
        const float m = fromMinor + (static_cast<float>(b) - fromMajor) * (toMinor - fromMinor) / (toMajor - fromMajor);
        const int64_t minor = RoundHalfEven(m);
        const int64_t x = xMajor ? b : minor, y = xMajor ? minor : b;
        // The clamp works on the flat index, not on x and y: at width 100, x 5 and y -1 give -95,
        // which becomes 0.
        const int64_t index = std::clamp<int64_t>(x + y * widthPixels_, 0, std::max<int64_t>(last, 0));
        out.emplace_back(static_cast<int>(index), color);
    }
    return out;
}

// Appends whole copies one after another, shifted in y only, so a reveal finishes one copy before
// it starts the next.
void Draw2DUILine::AddSegments(std::vector<PixelInfo>& out, Vector2 p, Vector2 q, const float* offsets, int count,
                               Color32 color) const {
    for (int k = 0; k < count; ++k) {
        const Vector2 d{0, offsets[k]};
        std::vector<PixelInfo> seg = DrawLine(p + d, q + d, color);
        out.insert(out.end(), seg.begin(), seg.end());
    }
}

void Draw2DUILine::Show() {
    m_BgTexture->SetPixels32(m_PixelsDrawLine);
    m_BgTexture->Apply();
}

void Draw2DUILine::StopReveal() {
    if (reveal_) reveal_->Kill();
    reveal_.reset();
}

void Draw2DUILine::CheckInitialised() const {
    if (!m_BgTexture) throw base::NullReferenceException("Draw2DUILine: no texture to draw on (Init first)");
}

void Draw2DUILine::ImmediaDraw(bool isNeedBaseLine) {
    StopReveal();
    CheckInitialised();
    m_PixelsDrawLine = m_PixelsBg;
    std::vector<PixelInfo> pixels;
    const float h = heightPixels_ * 0.5f;
    // The base line goes into the list first. Later entries overwrite earlier ones without
    // blending, so the main line covers it where they cross.
    if (isNeedBaseLine)
        pixels = DrawLine({0, h}, {static_cast<float>(widthPixels_), h}, BaseLineColor);
    const Color32 main = Color32::From(MainLineColor);
    for (size_t i = 0; i + 1 < m_ListPoints.size(); ++i)
        AddSegments(pixels, m_ListPoints[i], m_ListPoints[i + 1], kImmediateOffsets, 4, main);
    for (const PixelInfo& p : pixels) m_PixelsDrawLine[static_cast<size_t>(p.index)] = p.color;
    Show();
}

void Draw2DUILine::AnimDraw(float time, bool isNeedBaseLine) {
    // An older reveal left running would go on writing its pixels into the picture prepared here.
    StopReveal();
    CheckInitialised();
    m_PixelsDrawLine = m_PixelsBg;
    auto pixels = std::make_shared<std::vector<PixelInfo>>();
    const float h = heightPixels_ * 0.5f;
    if (isNeedBaseLine) *pixels = DrawLine({0, h}, {static_cast<float>(widthPixels_), h}, BaseLineColor);
    const Color32 main = Color32::From(MainLineColor);
    for (size_t i = 0; i + 1 < m_ListPoints.size(); ++i) {
        const Vector2 p = m_ListPoints[i], q = m_ListPoints[i + 1];
        AddSegments(*pixels, p, q, kAnimOffsets, p.y != q.y ? 7 : kAnimFlatCount, main);
    }
    // With no pixels there is no last index to run to, so the bare background is shown at once.
    if (pixels->empty()) {
        Show();
        return;
    }
    // The reveal runs later: it reaches the component through a Ref and
    // keeps its own list of pixels.
    Ref<Draw2DUILine> self(this);
    auto lastIndex = std::make_shared<int>(0);
    // The tween counts list entries, not distance: a flat segment with three copies passes sooner
    // than a sloping one of equal width with seven.
    const int end = static_cast<int>(pixels->size()) - 1;
    reveal_ = tween::To([] { return 0; },
                        [self, pixels, lastIndex](int v) {
                            // Stops the step when the component is gone or the two buffers no
                            // longer match in size.
                            if (!self || self->m_PixelsDrawLine.size() != self->m_PixelsBg.size()) return;
                            const int top = std::clamp(v, 0, static_cast<int>(pixels->size()) - 1);
                            // The tween may skip values, so each step fills everything since the
                            // last one: values 0, 40 and 95 write entries 0, then 0 to 40, then 40
                            // to 95. Writing the shared entry twice changes nothing.
                            for (int i = std::max(*lastIndex, 0); i <= top; ++i) {
                                const PixelInfo& p = (*pixels)[static_cast<size_t>(i)];
                                if (static_cast<size_t>(p.index) >= self->m_PixelsDrawLine.size()) continue;
                                self->m_PixelsDrawLine[static_cast<size_t>(p.index)] = p.color;
                            }
                            self->Show();
                            *lastIndex = v;
                        },
                        end, time);
    reveal_->SetEase(tween::Ease::Linear).SetTarget(this);
}

void Draw2DUILine::OnDestroy() {
    // The reveal is ended first, as its steps upload to the texture destroyed next.
    StopReveal();
    if (m_BgTexture) Destroy(m_BgTexture);
}

void RegisterDraw2DUILineClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterComponent<Draw2DUILine>("Draw2DUILine")
        .Field("MainLineColor", &Draw2DUILine::MainLineColor)
        .Field("DrawLineType", &Draw2DUILine::DrawLineType)
        .Field("AnimTime", &Draw2DUILine::AnimTime)
        .Field("NeedBaseLine", &Draw2DUILine::NeedBaseLine)
        .AddField("BgColor", [](Object& o, const base::Json& j) {
            // Templates give this colour as a Color; it is converted once on loading, whereas
            // MainLineColor is converted at each draw.
            ClassInfo::Cast<Draw2DUILine>(o).BgColor = Color32::From(JsonValue<Color>::Read(j));
        })
        .AddField("BaseLineColor", [](Object& o, const base::Json& j) {
            ClassInfo::Cast<Draw2DUILine>(o).BaseLineColor = Color32::From(JsonValue<Color>::Read(j));
        });
}
