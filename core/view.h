#pragma once
// Base of the views that receive facade messages.
#include "core/base.h"
#include "core/controller.h"

class View : public Base, public IView {
public:
    void OnMessage(IMessage*) override {}
};
