#pragma once

namespace qorv_host {

// Makes every folder's classes known (script bindings, class registry).
// Runs once, before the first scene is loaded.
void RegisterAllBindings();

}  // namespace qorv_host
