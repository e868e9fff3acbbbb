#pragma once
// A component with no fields and no behaviour.
#include "platform/engine/component.h"

class clientApp : public engine::GameBehaviour {};
