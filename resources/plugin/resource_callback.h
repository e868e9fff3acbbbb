#pragma once
// Result delegates of the plugin and the scene report states.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace com::qorv::plugin::res {

using ObjectRef = engine::Ref<engine::Object>;
// Identity of the object a handle names, also once the object is destroyed:
// the handle's control block, never the object's memory. Unique while some
// handle to the object is held, so a map keyed by it keeps a handle as well.
using ObjectKey = const void*;
inline ObjectKey KeyOf(const ObjectRef& r) { return r.control().get(); }
// An array of results; null stands for "no array".
using ObjectArray = std::shared_ptr<std::vector<ObjectRef>>;

namespace callback {

enum class LoadSceneState : int { Error = 0, Progress = 1, Finished = 2 };

class ResourceCallback {
public:
    using DelegateResourceCallBack = std::function<void(int index, ObjectRef obj)>;
    using DelegateResourceArrayCallBack = std::function<void(int index, ObjectArray objArray)>;
    using DelegateSceneLoadedCallback =
        std::function<void(const std::string& sceneName, LoadSceneState state, float progress, int errorCode)>;
};

}  // namespace callback
}  // namespace com::qorv::plugin::res
