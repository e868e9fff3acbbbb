// The name-width components are not bound for scripts: templates make them,
// so they are registered with the class registry only.
#include "platform/engine/class_registry.h"
#include "ui/bind.h"
#include "ui/custom_input_field.h"

void RegisterCustomInputFieldBindings() {
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<CustomInputField>("CustomInputField", "engine.UI.InputField")
        .Field("splitType", &CustomInputField::splitType);
    r.RegisterComponent<InputLimit>("InputLimit")
        .Field("inputField", &InputLimit::inputField)
        .Field("MaxLimit", &InputLimit::MaxLimit);
}
