#pragma once
// Base of the managers on the "Application" object. Its own first-frame and
// per-frame callbacks do nothing.
#include "core/base.h"
#include "core/controller.h"

class Manager : public Base, public IManager {};
