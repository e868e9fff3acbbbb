#pragma once
// A polyline chart drawn by writing pixels into a texture shown on a raw
// image: a background, an optional base line through the middle and a thick
// main line through points in pixel coordinates (origin lower left), shown at
// once or revealed pixel by pixel by an integer tween.
//
// The component owns its texture (made by Init, destroyed with the
// component). A reveal is a tween of the current player targeted at the
// component: it stops when the component goes, and every new draw stops the
// one still running. Main thread only.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/image.h"
#include "platform/tween/tween.h"

enum class Draw2DUILineType : int { Immediate = 0, Anim = 1 };

struct PixelInfo {
    int index;
    engine::Color32 color;
    PixelInfo(int index_, engine::Color32 color_) : index(index_), color(color_) {}
    bool operator==(const PixelInfo&) const = default;
};

class Draw2DUILine : public engine::GameBehaviour {
public:
    engine::Color MainLineColor = engine::Color::white();
    engine::Color32 BgColor{255, 255, 255, 255};
    engine::Color32 BaseLineColor{0, 0, 0, 255};
    Draw2DUILineType DrawLineType = Draw2DUILineType::Anim;
    float AnimTime = 3;
    bool NeedBaseLine = false;

    void set_ListPoints(std::vector<engine::Vector2> points) { m_ListPoints = std::move(points); }
    void set_ListPointsArray(const std::vector<engine::Vector2>& points) {
        m_ListPoints.insert(m_ListPoints.end(), points.begin(), points.end());
    }
    void set_BgImage(engine::UI::RawImage* image) { m_BgImage = image; }

    void ReStartToDraw();
    // `pixelSize` is not used: the texture is widthPixels x heightPixels.
    void Init(engine::Rect pixelSize);
    // Draws m_ListPoints whatever `data` holds; `data` with at most one point
    // first shows the plain background. The fields choose the way and the base line.
    void Draw2DLine(const std::vector<engine::Vector2>* data, Draw2DUILineType type, bool isNeedBaseLine);
    void ClearPointList() { m_ListPoints.clear(); }
    void ImmediaDraw(bool isNeedBaseLine);
    // Nothing to reveal (no pixels): the background shows and no tween starts.
    void AnimDraw(float time, bool isNeedBaseLine);
    // One pixel wide, the end point left out; indices clamped into the texture.
    std::vector<PixelInfo> DrawLine(engine::Vector2 from, engine::Vector2 to, engine::Color32 color) const;

    engine::Texture2D* texture() const { return m_BgTexture.get(); }
    engine::UI::RawImage* image() const { return m_BgImage.get(); }
    int widthPixels() const { return widthPixels_; }
    int heightPixels() const { return heightPixels_; }
    bool revealing() const { return reveal_ && reveal_->IsActive(); }

    void OnDestroy() override;

private:
    void StopReveal();
    void CheckInitialised() const;
    void AddSegments(std::vector<PixelInfo>& out, engine::Vector2 p, engine::Vector2 q, const float* offsets,
                     int count, engine::Color32 color) const;
    void Show();

    std::vector<engine::Vector2> m_ListPoints;
    engine::Ref<engine::UI::RawImage> m_BgImage;
    int widthPixels_ = 500;
    int heightPixels_ = 500;
    engine::Ref<engine::Texture2D> m_BgTexture;
    std::vector<engine::Color32> m_PixelsBg;
    std::vector<engine::Color32> m_PixelsDrawLine;
    tween::TweenPtr reveal_;
};

void RegisterDraw2DUILineClasses();
