#pragma once
// Script bindings of the media folder (MicroPhoneInput, AudioRecorder) and
// their component registration for scenes and templates. Idempotent; the
// host calls it once at start-up.
void RegisterMediaBindings();
// Template registration of LoopixImage, ExtGifPlayer and SpriteGIF (not
// bound for scripts). Called by RegisterMediaBindings; idempotent.
void RegisterGifBindings();
// PetTexturePacker for the scripts, and the template fields of the avatar,
// texture and capture components (SkinnedMeshCombine, BoneScaler,
// CaptureCamera, ...). Idempotent; RegisterMediaBindings calls it.
void RegisterMeshMediaBindings();
