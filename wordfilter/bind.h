#pragma once
// Script bindings of the word filter (WordFilter.filter and its table).
// Idempotent; the host calls it once at start-up.
void RegisterWordfilterBindings();
