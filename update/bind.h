#pragma once
// Registers UpdateManagrHelper by name for scenes; nothing of the update
// folder is bound for scripts. Idempotent; the host calls it once at start-up.
// It installs no links.
void RegisterUpdateBindings();

// Fills GameManager::links().addScriptPackageStep, through which
// GameManager.CheckExtractResource adds the helper and subscribes its
// OnInitialize to onUpdateExit. Each call replaces what was there; clearing
// GameManager::links() takes it out again. The host calls it once, from
// qorv_host::InstallFolderLinks.
void InstallUpdateLinks();
