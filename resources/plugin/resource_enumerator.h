#pragma once
// A scene object kept across scene loads that runs routines for whoever asks,
// and, while an operation is set to watch, logs its progress every frame.
#include <memory>

#include "platform/engine/async_operation.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace com::qorv::plugin::res {

class ResourceEnumerator : public engine::GameBehaviour {
public:
    static engine::Ref<ResourceEnumerator> m_Instance;
    // Watched while set; nothing in the plugin sets it.
    static std::shared_ptr<engine::AsyncOperation> asyncOperation;

    // Made on first use, and again once its object has been destroyed: the
    // object "ResourceContinue" with this component, kept across scene loads.
    static ResourceEnumerator* Instance();
    // Runs the routine on this component, frame by frame.
    engine::RoutineHandle StartEnumerator(engine::Routine routine);

    void Update() override;

    static void ResetForTests();
};

}  // namespace com::qorv::plugin::res
