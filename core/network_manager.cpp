/*
 * Carries network events from any thread to the main thread through one process-wide queue.
 * AddEvent appends under the lock, and Update takes events out one at a time and sends each
 * through the facade as a "DispatchMessage" message. The queue is static, so events can be added
 * before a manager exists and wait for the next Update.
 */
#include "core/network_manager.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "core/game_manager.h"
#include "core/noti_const.h"
#include "core/util.h"
#include "platform/base/format.h"
#include "platform/engine/log.h"

namespace AppFramework {

namespace {

// Everything static of the network manager, behind one accessor.
struct NetworkStatics {
    std::mutex m_lockObject;
    std::deque<NetworkEvent> mEvents;
};

NetworkStatics& Statics() {
    // A function-local static is built once even when several threads make the first call, so
    // AddEvent needs no earlier set-up.
    static NetworkStatics s;
    return s;
}

// The oldest event, taken under the lock; false when none is queued.
bool TakeOldest(NetworkEvent& out) {
    NetworkStatics& s = Statics();
    std::lock_guard<std::mutex> lock(s.m_lockObject);
    if (s.mEvents.empty()) return false;
    out = std::move(s.mEvents.front());
    s.mEvents.pop_front();
    return true;
}

}  // namespace

// The payload shows only as present or absent: key 4 without a buffer gives "[4, null]".
std::string NetworkEvent::ToString() const { return base::Format("[{0}, {1}]", key, value ? "ByteBuffer" : "null"); }

void NetworkManager::AddEvent(int _event, std::shared_ptr<ByteBuffer> data) {
    NetworkStatics& s = Statics();
    std::lock_guard<std::mutex> lock(s.m_lockObject);
    s.mEvents.push_back(NetworkEvent{_event, std::move(data)});
}

size_t NetworkManager::pendingCount() {
    NetworkStatics& s = Statics();
    std::lock_guard<std::mutex> lock(s.m_lockObject);
    return s.mEvents.size();
}

void NetworkManager::ResetForTests() {
    NetworkStatics& s = Statics();
    std::lock_guard<std::mutex> lock(s.m_lockObject);
    s.mEvents.clear();
}

void NetworkManager::Update() {
    NetworkEvent ev;
    // The lock is held only inside TakeOldest, so a command may call AddEvent without deadlock.
    // The loop ends when the queue is empty, so events added during the drain go out in this same
    // Update.
    while (TakeOldest(ev)) {
        // One failing event must not hold back the ones queued after it.
        try {
            facade()->SendMessageCommand(NotiConst::DISPATCH_MESSAGE, ev);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

void NetworkManager::OnInit() { CallMethod("Start", {}); }

void NetworkManager::Unload() { CallMethod("Unload", {}); }

std::optional<std::vector<script::Value>> NetworkManager::CallMethod(const std::string& func,
                                                                     const std::vector<script::Value>& args) {
    return Util::CallMethod("Network", func, args);
}

void InstallNetworkLinks() {
    GameManager::links().unloadNetwork = [](engine::Component* c) {
        // The cast gives null for a null component or one of another class, and the link then does
        // nothing.
        if (auto* net = dynamic_cast<NetworkManager*>(c)) net->Unload();
    };
}

}  // namespace AppFramework
