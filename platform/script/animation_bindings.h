#pragma once
// Script bindings of the animator state model, skinned mesh renderers and
// tween sequences (tween.Sequence.New(), Append, Join, AppendInterval, Kill).
// Idempotent; registers the engine and UI core bindings first.
namespace script {
void RegisterAnimationBindings();
}
