#pragma once
// A twin of the start-up driver that nothing adds to a scene object: on
// start it cleans the resource manager's memory; its per-frame step forwards
// to the start-up component when one is set (nothing sets it).
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class UpdateManagrHelper;

class UpdateMain : public engine::GameBehaviour {
public:
    // ForceMemClean, MemClean, ForceAsyncEnd, MemCleanUp on the resource
    // manager, when there is one.
    void Start() override;
    void Update() override;
    void CheckExtractResource() {}
    // Drops the start-up component and calls the script function Game.OnInitOK.
    void OnInitialize();

protected:
    engine::Ref<UpdateManagrHelper> updateManagerHelper;
};
