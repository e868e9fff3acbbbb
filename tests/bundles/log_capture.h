/*
 * Subscribes to engine messages when constructed, sorts each into errors or the rest, and
 * unsubscribes when destroyed, so only messages sent during its scope are seen.
 */
#pragma once
// Collects engine log lines for the life of the object.
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace bundles_test {

class LogCapture {
public:
    LogCapture() {
        id_ = engine::Debug::messageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) errors.push_back(m);
                else others.push_back(m);
            });
    }
    ~LogCapture() { engine::Debug::messageReceived().Remove(id_); }
    // The handler holds this object's address, and a copy would remove the same subscription a
    // second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool AnyErrorContains(const std::string& s) const {
        for (auto& e : errors)
            if (e.find(s) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> errors;
    std::vector<std::string> others;

private:
    int id_;
};

}  // namespace bundles_test
