#pragma once
// A panel loader with five parent layers. Nothing in the start-up flow adds
// it, so it stays idle unless a host adds it by hand.
//
// CreatePanel asks the resource manager for the panel's bundle and makes the
// panel when the load calls back; a load that fails (one empty element) or
// a manager destroyed before the answer makes nothing. The template is a
// prefab asset (as bundles load) or a scene object; a damaged prefab logs an
// error and makes nothing. The parents are found
// by tag ("NormalRoot", "FixedRoot", "PopRoot") or as the children
// "GuideRoot" and "ForeMostRoot" of the pop-up root's parent, and cached
// while their objects live; a missing root reads as null.
#include <functional>
#include <string>
#include <vector>

#include "core/manager.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/script/script_function.h"

namespace AppFramework {

class PanelManager : public ::Manager {
public:
    enum PanelType : int { Normal = 0, Fixed = 1, Pop = 2, Guide = 3, Foremost = 4 };

    engine::Transform* normalParent();
    engine::Transform* fixedParent();
    engine::Transform* popParent();
    engine::Transform* guideParent();
    engine::Transform* foremostParent();

    void CreatePanel(const std::string& name, int panelType, script::ScriptFunction func);
    void ClosePanel(const std::string& name);

protected:
    using Loaded = std::function<void(const std::vector<engine::Ref<engine::Object>>&)>;
    // The load request; the resource manager's LoadAsset (no type, priority 0).
    virtual void RequestAsset(const std::string& loadPath, Loaded done);

private:
    void MakePanel(const std::string& name, const std::string& assetName, int panelType,
                   const script::ScriptFunction& func, const std::vector<engine::Ref<engine::Object>>& objs);
    engine::Transform* Parent(int panelType);
    engine::Transform* PopSibling(engine::Ref<engine::Transform>& cache, const char* name);

    engine::Ref<engine::Transform> m_NormalParent;
    engine::Ref<engine::Transform> m_FixedParent;
    engine::Ref<engine::Transform> m_PopParent;
    engine::Ref<engine::Transform> m_GuideParent;
    engine::Ref<engine::Transform> m_ForemostParent;
};

}  // namespace AppFramework
