/*
 * Gives each engine object its id and the control block its Refs test, and finds its type name.
 * The constructor points the block at the object and the destructor clears it, while Refs keep the
 * block itself alive. TypeName prefers the registered name and falls back to ShortTypeName.
 */
#include "platform/engine/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "platform/engine/class_registry.h"

namespace engine {

namespace {
std::atomic<int> g_lastId{0};
}

namespace detail {
void ThrowNullRef() { throw base::NullReferenceException(); }
}  // namespace detail

Object::Object() : control_(std::make_shared<detail::ObjectControl>()), id_(++g_lastId) { control_->alive = this; }

Object::~Object() { control_->alive = nullptr; }

std::string Object::ToString() const { return name_ + " (" + TypeName() + ")"; }

const char* Object::TypeName() const {
    if (const ClassInfo* info = ClassRegistry::Instance().FindFor(*this)) return info->shortName.c_str();
    // Cached per type: the pointer must outlive the call.
    static thread_local std::map<std::type_index, std::string> cache;
    // Map nodes do not move when others are added, so returned pointers stay good until the thread
    // ends.
    auto [it, inserted] = cache.try_emplace(std::type_index(typeid(*this)));
    if (inserted) it->second = ShortTypeName(typeid(*this));
    return it->second.c_str();
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && d) ? d.get() : type.name();
    // Drop template arguments, then scopes.
    if (auto lt = name.find('<'); lt != std::string::npos) name.resize(lt);
    // Scopes must go last: "a::B<c::D>" becomes "a::B", then "B". The other order would leave
    // "D>".
    if (auto sc = name.rfind("::"); sc != std::string::npos) name = name.substr(sc + 2);
    return name;
}

}  // namespace engine
