/*
 * At start, writes maiColor once into the renderer's material; changing the field afterwards does
 * not recolour the object.
 */
#include "scene/change_color_self.h"

#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"

void ChangeColorSelf::Start() {
    engine::Ref<engine::Renderer> renderer = GetComponent<engine::Renderer>();
    engine::Ref<engine::Material> material = renderer->material();
    material->set_color(maiColor);
}
