#pragma once
// Script-facing members of the resource manager (AppFramework.ResourceManager).
// Idempotent; the host calls it once at start-up. It installs no links.
void RegisterResourcesBindings();

// Fills the links by which earlier folders reach the resource manager:
// Util::loadAssetLink() (the build configuration is loaded through the
// registered resource manager) and GameManager::links().initializeResources
// (start-up waits on it until resources are ready). Each call replaces what
// was there; Util::ResetForTests and clearing GameManager::links() take them
// out again. The host calls it once, from qorv_host::InstallFolderLinks.
void InstallResourceLinks();
