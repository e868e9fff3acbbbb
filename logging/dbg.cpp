#include "logging/dbg.h"

#include <atomic>
#include <cstdio>

#include "logging/log_system.h"
#include "platform/engine/log.h"

namespace NetClient {

namespace {

std::atomic<int> g_debugLevel{static_cast<int>(DEBUGLEVEL::DEBUG)};

bool Passes(DEBUGLEVEL level) { return g_debugLevel.load() <= static_cast<int>(level); }

}  // namespace

DEBUGLEVEL Dbg::debugLevel() { return static_cast<DEBUGLEVEL>(g_debugLevel.load()); }

void Dbg::set_debugLevel(DEBUGLEVEL level) { g_debugLevel.store(static_cast<int>(level)); }

std::string Dbg::getHead() {
    const auto d = com::Log::plugin::BaseLogSystem::CurrentLocalTime();
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%04d-%02d-%02d %02d:%02d:%02d %03d] ", d.year, d.month, d.day, d.hour,
                  d.minute, d.second, d.ticks / 10000);
    return buf;
}

void Dbg::DEBUG_MSG(std::string_view s) {
    if (!Passes(DEBUGLEVEL::DEBUG)) return;
    try {
        engine::Debug::Log(std::string(s));
    } catch (...) {
    }
}

void Dbg::INFO_MSG(std::string_view s) {
    if (Passes(DEBUGLEVEL::INFO)) com::Log::plugin::log::LogSystem::Info(s);
}

void Dbg::WARNING_MSG(std::string_view s) {
    if (Passes(DEBUGLEVEL::WARNING)) com::Log::plugin::log::LogSystem::Warn(s);
}

void Dbg::ERROR_MSG(std::string_view s) {
    if (Passes(DEBUGLEVEL::ERROR)) com::Log::plugin::log::LogSystem::Error(s);
}

void Dbg::ResetForTests() { g_debugLevel.store(static_cast<int>(DEBUGLEVEL::DEBUG)); }

}  // namespace NetClient
