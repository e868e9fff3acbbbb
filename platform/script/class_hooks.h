#pragma once
// Links script registrations of engine classes to the engine's class
// registry, so scenes and prefabs can create bound components by name and set
// their bound properties and fields from JSON.
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/engine/class_registry.h"
#include "platform/script/registry.h"

namespace script {

// Registers the engine types scripts use (Object, GameObject, Transform, ...). Idempotent.
void RegisterEngineBindings();

namespace hooks {

void EnsureEngineBindings();
void LinkEngineClass(ClassInfo& info, std::function<engine::Component*(engine::GameObject&)> add);
void LinkField(ClassInfo& info, const std::string& name);

template <class T>
void OnEngineClass(ClassInfo& info) {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            LinkEngineClass(info, [](engine::GameObject& go) -> engine::Component* { return go.AddComponent<T>(); });
        else
            LinkEngineClass(info, nullptr);
    }
}
template <class T>
void OnProperty(ClassInfo& info, const std::string& name) {
    if constexpr (std::is_base_of_v<engine::Component, T>) LinkField(info, name);
}

}  // namespace hooks
}  // namespace script
