#include "ui/toast_manager.h"

namespace {

struct State {
    ToastManager* instance = nullptr;
    ToastManager::Observer observer;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

ToastManager& ToastManager::Instance() {
    // Never freed: callers may keep the reference for the whole run.
    if (!S().instance) S().instance = new ToastManager();
    return *S().instance;
}

void ToastManager::ShowToast(const std::string& text) {
    if (S().observer) S().observer(text);
}

void ToastManager::SetObserverForTests(Observer observer) { S().observer = std::move(observer); }
