#include "core/base.h"

AppFacade* Base::facade() {
    // The facade can be rebuilt by tests; a cached one that is gone is refetched.
    AppFacade* current = AppFacade::Instance();
    m_Facade = current;
    return m_Facade;
}

void Base::RegisterMessage(IView* view, const std::vector<std::string>& messages) {
    if (messages.empty()) return;
    Controller::Instance()->RegisterViewCommand(view, messages);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& messages) {
    if (messages.empty()) return;
    Controller::Instance()->RemoveViewCommand(view, messages);
}
