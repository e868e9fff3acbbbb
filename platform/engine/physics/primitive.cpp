/*
 * Builds a ready-made object from a primitive type: a named GameObject, a MeshRenderer with one
 * shared material, and a collider with matching dimensions. CreatePrimitive settles the name first
 * and picks bounds and collider in a second switch; the material is made on first use.
 */
#include "platform/engine/physics/primitive.h"

#include "platform/base/errors.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/physics/collider.h"

namespace engine {

namespace {
struct Statics {
    Ref<Material> defaultMaterial;
};
Statics& S() {
    static Statics s;
    return s;
}
Material* DefaultMaterial() {
    Statics& s = S();
    // Also true once the material has been destroyed, so the next primitive gets a new one.
    if (!s.defaultMaterial) {
        Material* m = Material::Create(Shader::Register("Standard"));
        m->set_name("Default-Material");
        s.defaultMaterial = m;
    }
    return s.defaultMaterial.get();
}
}  // namespace

GameObject* CreatePrimitive(PrimitiveType type) {
    const char* name = nullptr;
    switch (type) {
        case PrimitiveType::Sphere: name = "Sphere"; break;
        case PrimitiveType::Capsule: name = "Capsule"; break;
        case PrimitiveType::Cylinder: name = "Cylinder"; break;
        case PrimitiveType::Cube: name = "Cube"; break;
        case PrimitiveType::Plane: name = "Plane"; break;
        case PrimitiveType::Quad: name = "Quad"; break;
    }
    // Thrown before Create, so a bad type value leaves no half-built object behind.
    if (!name) throw base::ArgumentException("CreatePrimitive: unknown primitive type.");
    GameObject* go = GameObject::Create(name);
    auto* r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(DefaultMaterial());
    switch (type) {
        case PrimitiveType::Sphere:
            // The default radius of 0.5 gives a sphere one unit across.
            go->AddComponent<SphereCollider>();
            break;
        case PrimitiveType::Capsule:
            // Matches the collider's defaults: radius 0.5 gives width 1, and height 2 runs along
            // Y.
            r->set_localBounds({Vector3::zero(), {1, 2, 1}});
            go->AddComponent<CapsuleCollider>();
            break;
        case PrimitiveType::Cylinder:
            // A capsule stands in for the cylinder, as the shapes go.
            r->set_localBounds({Vector3::zero(), {1, 2, 1}});
            go->AddComponent<CapsuleCollider>();
            break;
        case PrimitiveType::Cube:
            go->AddComponent<BoxCollider>();
            break;
        case PrimitiveType::Plane:
            r->set_localBounds({Vector3::zero(), {10, 0, 10}});
            // Zero thickness is kept: the box becomes a flat sheet with half extents 5, 0, 5 at
            // scale 1.
            go->AddComponent<BoxCollider>()->set_size({10, 0, 10});
            break;
        case PrimitiveType::Quad:
            r->set_localBounds({Vector3::zero(), {1, 1, 0}});
            go->AddComponent<BoxCollider>()->set_size({1, 1, 0});
            break;
    }
    return go;
}

}  // namespace engine
