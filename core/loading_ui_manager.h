#pragma once
// The loading screen "UIRoot/NormalRoot/Loading_01_UI": its bar and caption.
#include <string>

#include "core/manager.h"
#include "platform/engine/object.h"

namespace engine {
class Transform;
namespace UI {
class Slider;
class Text;
}  // namespace UI
}  // namespace engine

namespace AppFramework {

class LoadingUIManager : public Manager {
public:
    static constexpr const char* LoadingPath = "UIRoot/NormalRoot/Loading_01_UI";
    static constexpr const char* FirstCaption = "亲爱的船长，请您稍等片刻！";

    engine::Ref<engine::Transform> loadingTransform;
    engine::Ref<engine::UI::Slider> slider;
    engine::Ref<engine::UI::Text> text;

    void Awake() override;

    // Each does nothing when its element is missing.
    void SetSliderPercentage(float values);
    void ShowLoadingText(const std::string& str);
    void ShowLoading();
    void DisposeLoading();
};

}  // namespace AppFramework
