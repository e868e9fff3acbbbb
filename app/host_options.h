#pragma once
// The command line of qorv-host.
#include <optional>
#include <string>
#include <vector>

namespace qorv_host {

struct HostOptions {
    std::string app;
    std::string platform = "linux";  // linux | android | editor
    std::string persistent;          // empty: the default folder
    std::string updateServer;        // empty: the hot-update road stays off
    long long frames = -1;           // < 0: no limit
    std::optional<int> fps;
    bool fast = false;
    bool logConsole = false;
    std::vector<long long> screenshots;  // frames after which the screen is saved, ascending, unique
    std::string microphone;          // a WAV file fed to the one microphone; empty: no device
    bool help = false;
};

extern const char* const kUsage;

// Throws std::invalid_argument with a one-line reason.
HostOptions ParseHostOptions(const std::vector<std::string>& args);

}  // namespace qorv_host
