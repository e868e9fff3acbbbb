#pragma once
// Script bindings of the engine's UI core (widgets, canvas, event system,
// injected input) and scene pieces (camera, renderer, materials, random,
// built-in resources). Idempotent; registers the engine bindings first.
namespace script {
void RegisterUICoreBindings();
}
