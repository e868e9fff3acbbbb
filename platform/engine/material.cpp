/*
 * Keeps shaders in a table by name and materials in an owning list, and hands out plain pointers
 * to both. Shaders are never freed, while a destroyed material is freed when Keep runs for a later
 * Create. A material holds its shader through a Ref and its values in two maps, one for floats and
 * one for vectors, with colors stored among the vectors.
 */
#include "platform/engine/material.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/errors.h"

namespace engine {

struct ShaderTable {
    // Every shader ever made stays allocated (materials may still name one a
    // script destroyed); byName holds the live one of each name.
    std::vector<std::unique_ptr<Shader>> all;
    // std::less<> allows lookup by string_view without building a string.
    std::map<std::string, Shader*, std::less<>> byName;
    static ShaderTable& Get() {
        static ShaderTable t;
        return t;
    }
    // The constructor is private and ShaderTable is the friend, so `new` has to be called here;
    // make_unique could not reach it.
    static Shader* Make(std::string name) { return new Shader(std::move(name)); }
};

namespace {
// Live materials; destroyed ones are dropped on the next Create, never from
// inside the destroy call.
std::vector<std::unique_ptr<Material>>& Materials() {
    static std::vector<std::unique_ptr<Material>> v;
    return v;
}
// Takes ownership of `m`. Raw pointers to materials destroyed earlier dangle after this call.
Material* Keep(Material* m) {
    auto& all = Materials();
    std::erase_if(all, [](const auto& p) { return !p->IsAlive(); });
    all.emplace_back(m);
    return m;
}
}  // namespace

Shader::Shader(std::string name) { set_name(std::move(name)); }

Shader* Shader::Find(std::string_view name) {
    auto& t = ShaderTable::Get().byName;
    auto it = t.find(name);
    return it == t.end() || !it->second->IsAlive() ? nullptr : it->second;
}

Shader* Shader::Register(std::string name) {
    if (Shader* s = Find(name)) return s;
    ShaderTable& t = ShaderTable::Get();
    // Copied first, because `name` is moved into the shader on the next line.
    std::string key = name;
    t.all.emplace_back(ShaderTable::Make(std::move(name)));
    // A destroyed shader's entry may still hold this name; it is replaced, while the old object
    // stays in `all`.
    t.byName.insert_or_assign(std::move(key), t.all.back().get());
    return t.all.back().get();
}

// Null is possible here when the copied material's shader was destroyed; the name then stays
// unset.
Material::Material(Shader* shader) : shader_(shader) {
    if (shader) set_name(shader->name());
}

Material* Material::Create(Shader* shader) {
    if (!shader) throw base::ArgumentNullException("shader");
    return Keep(new Material(shader));
}

Material* Material::Create(const Material& source) {
    Material* m = Keep(new Material(source.shader_.get()));
    m->floats_ = source.floats_;
    m->vectors_ = source.vectors_;
    m->set_name(source.name());
    return m;
}

void Material::set_shader(Shader* s) {
    if (!s) throw base::ArgumentNullException("shader");
    // Values and name stay as they were, even if the name came from the old shader.
    shader_ = s;
}

void Material::SetFloat(std::string_view name, float v) { floats_.insert_or_assign(std::string(name), v); }
float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetVector(std::string_view name, Vector4 v) { vectors_.insert_or_assign(std::string(name), v); }
Vector4 Material::GetVector(std::string_view name) const {
    auto it = vectors_.find(name);
    if (it != vectors_.end()) return it->second;
    // Unset _Color reads (1, 1, 1, 1), so a fresh material is opaque white.
    return name == "_Color" ? Vector4::one() : Vector4::zero();
}
// Shares storage with SetVector: a color set here reads back through GetVector with r in x and a
// in w.
void Material::SetColor(std::string_view name, Color c) { SetVector(name, {c.r, c.g, c.b, c.a}); }
Color Material::GetColor(std::string_view name) const {
    Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
}
// Tells whether a value was set, not whether reading gives a default: _Color is false here until
// set, though GetColor returns white.
bool Material::HasProperty(std::string_view name) const { return floats_.count(name) || vectors_.count(name); }

}  // namespace engine
