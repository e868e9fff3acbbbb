/*
 * Turns the object by a fixed step per Update; ResetEuler works even while paused.
 */
#include "scene/rotate_self.h"

#include "platform/engine/transform.h"

void RotateSelf::Awake() { initRoate = transform()->eulerAngles(); }

void RotateSelf::Update() {
    if (!pause) transform()->Rotate({0, speed, 0});
}

void RotateSelf::ResetEuler() { transform()->set_eulerAngles(initRoate); }
