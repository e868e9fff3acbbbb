#pragma once
// Keeps its object (a root) alive across scene loads from its first start.
#include "platform/engine/component.h"

class DontDestroyOnLoad : public engine::GameBehaviour {
public:
    void Start() override;
};
