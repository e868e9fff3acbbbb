/*
 * At start, passes its own object to the engine function of the same name; the engine:: prefix
 * tells that function from this class.
 */
#include "scene/dont_destroy_on_load.h"

#include "platform/engine/game_object.h"

void DontDestroyOnLoad::Start() { engine::DontDestroyOnLoad(gameObject()); }
