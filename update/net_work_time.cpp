/*
 * Keeps at most one date request running and handles its reply. Update starts GetTime whenever the
 * previous run has ended; the routine either falls back to the device's date or logs part of the
 * reply.
 */
#include "update/net_work_time.h"

#include <ctime>

#include "platform/base/text.h"
#include "platform/engine/log.h"
#include "platform/net/web_request.h"

namespace {

std::pair<int, int> LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so January becomes 1.
    return {local.tm_mon + 1, local.tm_mday};
}

}  // namespace

NetWorkTime::Settings& NetWorkTime::settings() {
    static Settings s{{}, LocalToday};
    return s;
}

void NetWorkTime::ResetForTests() { settings() = Settings{{}, LocalToday}; }

void NetWorkTime::Update() {
    // One request at a time: a slow service would otherwise gather one per frame.
    if (!current_.running()) current_ = StartRoutine(GetTime());
}

void NetWorkTime::UseDeviceDate() {
    // The source can be replaced through the settings; an empty function falls back to the local
    // date.
    const auto today = settings().today ? settings().today() : LocalToday();
    monthAndDay = std::to_string(today.first) + "_" + std::to_string(today.second);
}

engine::Routine NetWorkTime::GetTime() {
    const std::string address = settings().address;
    if (address.empty()) {
        UseDeviceDate();
        co_return;
    }
    std::shared_ptr<net::WebRequest> request = net::WebRequest::Get(address);
    request->Send();
    co_await *request;
    // A network error is turned into an empty reply, so both take the device-date branch below.
    const std::string reply = request->isNetworkError() ? std::string() : request->text();
    if (base::text::Trim(reply).empty()) {
        UseDeviceDate();
    } else {
        // Characters are UTF-16 units, as the service's text is counted.
        const std::u16string units = base::text::ToUtf16(reply);
        // From "abcdefghijklmnop" this logs "cdefghijkl"; two units or fewer log an empty line.
        // monthAndDay is not touched here.
        engine::Debug::Log(base::text::ToUtf8(units.size() > 2 ? units.substr(2, 10) : std::u16string()));
    }
    request.reset();  // released
}
