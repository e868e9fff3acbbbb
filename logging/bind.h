#pragma once
// Script bindings of the logging folder: the network client's level gate
// (NetClient.Dbg, NetClient.DEBUGLEVEL) and the error console registered for
// scenes. Idempotent; the host calls it once at start-up.
void RegisterLoggingBindings();
