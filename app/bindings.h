#pragma once

namespace qorv_host {

// Makes every folder's classes known (script bindings, class registry).
// Runs once, before the first scene is loaded.
void RegisterAllBindings();

// Fills the links by which a folder reaches code of a later one (the game
// manager's start-up and teardown steps, the build configuration's loader,
// the network and download starters, the bridges). The folders' bind.cpp
// files install none of them. Runs once, after RegisterAllBindings and
// before the first scene.
void InstallFolderLinks();

// Registers the shaders the UI finds by name ("Custom/UI-Gray", "UI/CullRect").
void RegisterHostShaders();

}  // namespace qorv_host
