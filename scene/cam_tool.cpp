/*
 * Recomputes the object's pose from the target's on each late update, position first, because
 * LookAt aims from where the object then stands.
 */
#include "scene/cam_tool.h"

void CamTool::LateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    // Angles are added axis by axis before conversion: a target yaw of 90 with rota.y at 90 places
    // the object along yaw 180.
    q = engine::Quaternion::Euler(t->eulerAngles() + rota);
    transform()->set_position(t->position() + (q * engine::Vector3::forward()) * dis);
    transform()->LookAt(t);
}
