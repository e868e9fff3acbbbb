#pragma once
// Script bindings of the services folder (INI reader, sound manager).
// Idempotent; the host calls it once at start-up.
void RegisterServicesBindings();
