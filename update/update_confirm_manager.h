#pragma once
// The one confirmation dialog of the start-up update flow: a panel template
// loaded through the resource manager, placed under "UIRoot/NormalRoot",
// with a title, a message and two buttons answering "_okConfirm" ("OK") and
// "_quitConfirm" ("Quit").
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace AppFramework {
class ResourceManager;
}

class UpdateConfirmManager {
public:
    using AnswerCallback = std::function<void(const std::string&)>;

    static inline const std::string _okConfirm = "_okConfirm";
    static inline const std::string _quitConfirm = "_quitConfirm";
    static inline const std::string _confrimPanelPaths = "Assets/_Resource/Panel/UpdateConfirmPanel.prefab";

    explicit UpdateConfirmManager(AppFramework::ResourceManager* resMager);

    void NetErrorConfirm(AnswerCallback callback, const std::string& message);
    void DowdLoadConfirm(AnswerCallback callback, const std::string& message);
    void UnCompressErrorConfirm(AnswerCallback callback, const std::string& message);
    void CloseConfirm();
    // Loads and places the dialog; runs `onLoaded` when it is in place.
    void LoadConfirmObjects(std::function<void()> onLoaded);
    void ConfirmSetting(const std::string& title, AnswerCallback callback, const std::string& message);
    void NetErrorConfirm_Setting(AnswerCallback callback, const std::string& message);
    void DownConfirm_Setting(AnswerCallback callback, const std::string& message);
    void UnCompressErrorConfirm_Setting(AnswerCallback callback, const std::string& message);

    // Runs when a dialog was asked for but its template could not be
    // loaded, is not a scene object, or there is no resource manager.
    std::function<void()> onLoadFailed;

    engine::Ref<engine::GameObject> _confirmGamejj;
    engine::Ref<engine::Transform> _tranform;
    engine::Ref<AppFramework::ResourceManager> _resMager;

    // True while the template load is in flight.
    bool loading() const { return loading_; }

private:
    struct Request {
        std::string title;
        AnswerCallback callback;
        std::string message;
    };
    void Show(std::string title, AnswerCallback callback, std::string message);
    void LoadFailed(const std::string& why);
    // Makes the button `buttonName` under `root` answer `answer` to `callback`.
    static void Answer(engine::Transform* root, const char* buttonName, const AnswerCallback& callback,
                       const std::string& answer);

    // The latest request made while the template loads; the dialog shows it.
    std::optional<Request> pending_;
    bool loading_ = false;
    bool discardLoad_ = false;  // closed while loading: drop what arrives
    // Load callbacks hold it weakly: a manager gone before delivery is left alone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
