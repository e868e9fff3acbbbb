#pragma once
// The first scene's component: keeps one instance across scene loads and
// starts the facade on its first frame.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace AppFramework {

class GameMain : public engine::GameBehaviour {
public:
    static GameMain* instance() { return _instance.get(); }

    void Awake() override;
    void Start() override;

    static void ResetForTests() { _instance.Reset(); }

private:
    static engine::Ref<GameMain> _instance;
};

// Makes the start-up classes known to the class registry by their full
// names ("AppFramework.GameMain", ...), so scenes and the start-up command
// can create them. Safe to call more than once.
void RegisterStartUpClasses();

}  // namespace AppFramework
