#pragma once
// The per-frame looper: raises the base scripts' beats.
//   Update:      UpdateBeat(deltaTime, unscaledDeltaTime), then the runtime's
//                collection of dropped ScriptFunction references
//   LateUpdate:  LateUpdateBeat()
//   FixedUpdate: FixedUpdateBeat(fixedDeltaTime), once per fixed step
// On its first frame it looks the three tables up; a missing one throws
// "Lua table X not exists" (an error raised by the lookup itself passes as
// script::ScriptException) and the looper removes itself. A script error in a
// beat throws script::ScriptException (the engine logs it; the next frame runs).
#include <memory>

#include "platform/engine/component.h"

namespace script {

class Runtime;
namespace detail {
struct StateCore;
}

class Looper : public engine::GameBehaviour {
public:
    ~Looper() override;

    void SetRuntime(Runtime* runtime);
    // Releases the beat tables and lets go of the state: no more beats.
    void Stop();
    bool running() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Raise(int beat, int nargs, double a, double b);
    std::weak_ptr<detail::StateCore> core_;
    int beats_[3] = {-2, -2, -2};  // registry refs of UpdateBeat, LateUpdateBeat, FixedUpdateBeat
    bool looked_ = false;
};

}  // namespace script
