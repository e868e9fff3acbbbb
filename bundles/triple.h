#pragma once
// Triple lives with Pair; this header keeps the one-class-per-name layout.
#include "bundles/pair.h"
