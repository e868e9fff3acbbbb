#pragma once
// Registers the UI core and scene-piece components for scenes and templates
// ("engine.UI.Canvas", "engine.UI.Image", "engine.Camera", ...) with their
// fields. Called with the engine's own classes; idempotent.
namespace engine {
void RegisterUICoreClasses();
}
