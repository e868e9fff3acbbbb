#pragma once
// Constants of the resource plugin.
namespace com::qorv::plugin::res {

// A request's priority selects a pipeline of the bundle loader (-1, 0, 1);
// other values fall back to the asynchronous pipeline.
enum class ResourcePriority : int {
    ResourcePriority_Min = -2,
    ResourcePriority_Async = -1,
    ResourcePriority_Def = 0,
    ResourcePriority_Self = 1,
    ResourcePriority_Max = 2,
};

struct ResDefine {
    static constexpr const char* LOG_TAG = "ResMgr";
    static inline int ForceDefaultLoadCount = 20;
    static inline int FrameSceneLoadCount = 1;
    static inline int FrameScenePvwLoadCount = 1;
};

}  // namespace com::qorv::plugin::res
