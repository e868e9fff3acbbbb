#pragma once
// The network manager: relays network events to the scripts and forwards the
// network module's life-cycle calls.
//
// Events are queued by AddEvent from any thread (the queue is process-wide
// and guarded by one lock) and drained on the main thread in each Update:
// every queued event becomes one "DispatchMessage" message, in queue order,
// sent outside the lock so its command may queue more. An event whose
// command throws is logged and the drain goes on with the next one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_buffer.h"
#include "core/manager.h"
#include "platform/script/value.h"

namespace AppFramework {

// The body of "DispatchMessage": the event number and its payload (may be null).
struct NetworkEvent {
    int key = 0;
    std::shared_ptr<ByteBuffer> value;
    std::string ToString() const;
};

class NetworkManager : public Manager {
public:
    // Thread-safe: appends the pair under the queue's lock.
    static void AddEvent(int _event, std::shared_ptr<ByteBuffer> data);
    // Events waiting for the next drain. Thread-safe.
    static size_t pendingCount();
    // Drops every queued event.
    static void ResetForTests();

    void Update() override;

    // Script function Network.Start(); nothing calls it in the host.
    void OnInit();
    // Script function Network.Unload(); the game manager's teardown calls it.
    void Unload();
    // Util.CallMethod("Network", func, args).
    std::optional<std::vector<script::Value>> CallMethod(const std::string& func,
                                                         const std::vector<script::Value>& args);
};

// Fills GameManager's network link (its teardown calls Unload). Idempotent.
void InstallNetworkLinks();

}  // namespace AppFramework
