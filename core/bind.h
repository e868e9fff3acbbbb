#pragma once
// Script bindings of the framework core (facade, managers, utilities, byte
// buffer) and, through them, the core classes known by name. Idempotent; the
// host calls it once at start-up and the Lua manager before binding.
void RegisterCoreBindings();
