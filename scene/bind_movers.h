#pragma once
// Script bindings and template classes of the movers, pulses, billboards,
// way paths and the path-finding demo. Idempotent; the host calls it once at
// start-up.
namespace scene {
void RegisterSceneMoverBindings();
}
