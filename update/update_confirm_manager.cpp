/*
 * Shows one modal question at a time and passes the chosen answer string to a callback. The named
 * entry points just pick a title; those ending in _Setting fill a dialog that is already there,
 * while the others go through Show, which loads the template first when needed. During a load the
 * request waits in pending_, and the load callback fills the dialog from it. CloseConfirm destroys
 * the dialog, or marks a load in flight to be thrown away.
 */
#include "update/update_confirm_manager.h"

#include <exception>
#include <utility>

#include "logging/log_system.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "resources/resource_manager.h"

using com::Log::plugin::log::LogSystem;

UpdateConfirmManager::UpdateConfirmManager(AppFramework::ResourceManager* resMager) : _resMager(resMager) {}

void UpdateConfirmManager::NetErrorConfirm(AnswerCallback callback, const std::string& message) {
    Show("错误提示", std::move(callback), message);
}

void UpdateConfirmManager::DowdLoadConfirm(AnswerCallback callback, const std::string& message) {
    Show("更新提示", std::move(callback), message);
}

void UpdateConfirmManager::UnCompressErrorConfirm(AnswerCallback callback, const std::string& message) {
    Show("错误提示", std::move(callback), message);
}

void UpdateConfirmManager::NetErrorConfirm_Setting(AnswerCallback callback, const std::string& message) {
    ConfirmSetting("错误提示", std::move(callback), message);
}

void UpdateConfirmManager::DownConfirm_Setting(AnswerCallback callback, const std::string& message) {
    ConfirmSetting("更新提示", std::move(callback), message);
}

void UpdateConfirmManager::UnCompressErrorConfirm_Setting(AnswerCallback callback, const std::string& message) {
    ConfirmSetting("错误提示", std::move(callback), message);
}

void UpdateConfirmManager::Show(std::string title, AnswerCallback callback, std::string message) {
    // A dialog in place is reused: texts and listeners are replaced and nothing is loaded.
    if (_confirmGamejj) {
        ConfirmSetting(title, std::move(callback), message);
        return;
    }
    // While the template loads, the latest request is kept and fills the
    // one dialog that load makes.
    pending_ = Request{std::move(title), std::move(callback), std::move(message)};
    // One load serves all requests made while it runs. Ask A, ask B, then the load ends: pending_
    // holds B, so the dialog shows B and the callback of A is dropped unanswered.
    if (loading_) {
        discardLoad_ = false;  // closed during the load, then asked again: show it
        return;
    }
    LoadConfirmObjects([this] {
        if (!pending_) return;
        // The request is taken out before the dialog is filled, so nothing old is left in pending_
        // for a later load to show.
        Request r = std::move(*pending_);
        pending_.reset();
        ConfirmSetting(r.title, std::move(r.callback), r.message);
    });
}

void UpdateConfirmManager::LoadConfirmObjects(std::function<void()> onLoaded) {
    AppFramework::ResourceManager* res = _resMager.get();
    if (!res) {
        LoadFailed("there is no resource manager");
        return;
    }
    // Both flags are set before LoadAsset, because a callback delivered during that call clears
    // loading_; setting it afterwards would leave it true and block later loads from Show.
    loading_ = true;
    discardLoad_ = false;
    std::weak_ptr<int> life = life_;
    res->LoadAsset(
        _confrimPanelPaths,
        [this, life, onLoaded](const std::vector<AppFramework::ResourceManager::ObjectRef>& objects) {
            // This test comes before any use of a member, since `this` may already be destroyed
            // when the assets arrive.
            if (life.expired()) return;
            loading_ = false;
            engine::Object* first = objects.empty() ? nullptr : objects[0].get();
            if (!first) {
                LoadFailed("the template did not load");
                return;
            }
            engine::Object* copy = nullptr;
            try {
                copy = engine::Instantiate(first);
            } catch (const std::exception& e) {
                LoadFailed(std::string("the template cannot be instantiated: ") + e.what());
                return;
            }
            auto* go = dynamic_cast<engine::GameObject*>(copy);
            if (!go) {
                // An instantiated copy of the wrong kind belongs to nobody else here, so it is
                // destroyed before the failure is reported.
                if (copy) engine::DestroyImmediate(copy);
                LoadFailed("the template is not a scene object");
                return;
            }
            // By now pending_ is empty: CloseConfirm cleared it, and a later Show would have reset
            // discardLoad_. The fresh copy is destroyed before it is stored or placed.
            if (discardLoad_) {  // closed while loading
                discardLoad_ = false;
                engine::DestroyImmediate(go);
                return;
            }
            _confirmGamejj = go;
            engine::GameObject* uiRoot = engine::GameObject::FindWithTag("UIRoot");
            engine::Transform* normalRoot = uiRoot ? uiRoot->transform()->Find("NormalRoot") : nullptr;
            if (normalRoot)
                go->transform()->SetParent(normalRoot, false);
            else
                LogSystem::Warn("UpdateConfirmManager: no \"UIRoot\"/\"NormalRoot\" for the dialog; it stays a root");
            // This has to be set before onLoaded runs, because ConfirmSetting returns without
            // doing anything while _tranform is empty.
            _tranform = go->transform();
            if (onLoaded) onLoaded();
        },
        std::nullopt, 0);
}

void UpdateConfirmManager::LoadFailed(const std::string& why) {
    // State is cleared before the handler runs, so a handler that asks for a dialog again starts a
    // new load instead of waiting for this one.
    loading_ = false;
    pending_.reset();
    LogSystem::Error("UpdateConfirmManager: no dialog, " + why + " (" + _confrimPanelPaths + ")");
    if (onLoadFailed) {
        auto failed = onLoadFailed;  // it may replace itself
        failed();
    }
}

void UpdateConfirmManager::ConfirmSetting(const std::string& title, AnswerCallback callback,
                                          const std::string& message) {
    engine::Transform* root = _tranform.get();
    if (!root) return;
    if (engine::Transform* t = root->Find("biaoti"))
        if (auto* label = t->GetComponent<engine::UI::Text>()) label->set_text(title);
    if (engine::Transform* t = root->Find("Text"))
        if (auto* label = t->GetComponent<engine::UI::Text>()) label->set_text(message);
    // Both buttons share the callback and differ in the answer string they pass. A click reports
    // the answer but does not close the dialog by itself.
    Answer(root, "OK", callback, _okConfirm);
    Answer(root, "Quit", callback, _quitConfirm);
}

void UpdateConfirmManager::Answer(engine::Transform* root, const char* buttonName, const AnswerCallback& callback,
                                  const std::string& answer) {
    engine::Transform* t = root->Find(buttonName);
    engine::UI::Button* button = t ? t->GetComponent<engine::UI::Button>() : nullptr;
    if (!button) {
        LogSystem::Warn(std::string("UpdateConfirmManager: the dialog has no button \"") + buttonName + "\"");
        return;
    }
    // The previous request's listener goes: only the latest callback answers.
    button->onClick().RemoveAllListeners();
    // The lambda keeps its own copies, as both parameters are references that may have ended long
    // before the click. An empty callback makes the button do nothing.
    button->onClick().AddListener([callback, answer] {
        if (callback) callback(answer);
    });
}

void UpdateConfirmManager::CloseConfirm() {
    if (loading_) discardLoad_ = true;
    pending_.reset();
    // DestroyImmediate takes the object away at once, and both references are reset so that the
    // next Show loads a new dialog.
    if (engine::GameObject* go = _confirmGamejj.get()) engine::DestroyImmediate(go);
    _confirmGamejj.Reset();
    _tranform.Reset();
}
