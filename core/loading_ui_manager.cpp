/*
 * Finds the loading screen's parts once, in Awake, and keeps handles to them for the later calls.
 * Each setter tests its handle first, so a part that is missing or has been destroyed is skipped.
 */
#include "core/loading_ui_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace AppFramework {

void LoadingUIManager::Awake() {
    engine::GameObject* loading = engine::GameObject::Find(LoadingPath);
    if (loading) {
        loadingTransform = engine::Ref<engine::Transform>(loading->transform());
        // The bar and the caption are looked up separately, so a screen that lacks one can still
        // use the other.
        if (engine::Transform* s = loading->transform()->Find("_Slider_01"))
            slider = engine::Ref<engine::UI::Slider>(s->gameObject()->GetComponent<engine::UI::Slider>());
        if (engine::Transform* t = loading->transform()->Find("_LoadingText"))
            text = engine::Ref<engine::UI::Text>(t->gameObject()->GetComponent<engine::UI::Text>());
    }
    // Must follow the lookups, since the text handle is empty before them.
    ShowLoadingText(FirstCaption);
}

// The value goes to the slider unchanged, with no range check here; GameManager passes 0.7 before
// it starts the scripts.
void LoadingUIManager::SetSliderPercentage(float values) {
    if (engine::UI::Slider* s = slider.get()) s->set_value(values);
}

void LoadingUIManager::ShowLoadingText(const std::string& str) {
    if (engine::UI::Text* t = text.get()) t->set_text(str);
}

void LoadingUIManager::ShowLoading() {
    if (engine::Transform* t = loadingTransform.get()) t->gameObject()->SetActive(true);
}

void LoadingUIManager::DisposeLoading() {
    if (engine::Transform* t = loadingTransform.get()) t->gameObject()->SetActive(false);
}

}  // namespace AppFramework
