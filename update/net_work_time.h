#pragma once
// Asks an outside time service for the date, once per frame at most: a
// request is started only when none is in flight. With no service address
// (the default) no request is made and the device's date is used. A reply
// that is empty or only white space also means the device's date,
// `monthAndDay` = "<month>_<day>" (no leading zeros); any other reply has its
// characters 3 to 12 (as far as it reaches) written to the log.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace net {
class WebRequest;
}

class NetWorkTime : public engine::GameBehaviour {
public:
    // Statics: the service address and the device's (month, day).
    struct Settings {
        std::string address;
        std::function<std::pair<int, int>()> today;  // default: the local calendar date
    };
    static Settings& settings();
    static void ResetForTests();

    void Update() override;
    engine::Routine GetTime();

    std::string monthAndDay;

private:
    void UseDeviceDate();
    engine::RoutineHandle current_;
};
