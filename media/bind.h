#pragma once
// Script bindings of the media folder (MicroPhoneInput, AudioRecorder) and
// their component registration for scenes and templates. Idempotent; the
// host calls it once at start-up.
void RegisterMediaBindings();
// PetTexturePacker for the scripts, and the template fields of the avatar
// and texture components (SkinnedMeshCombine, BoneScaler, ...). Idempotent;
// RegisterMediaBindings calls it.
void RegisterMeshMediaBindings();
