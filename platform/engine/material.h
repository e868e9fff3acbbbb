#pragma once
// Shaders by name and the materials made from them.
//
// Shader::Find looks among the names registered in code (Shader::Register;
// the host registers the ones its UI uses). Shaders live for the process; one
// a script destroys reads as null and is found no more until registered again. Materials are engine-owned assets like textures: make
// them with Material::Create, let go with Destroy / DestroyImmediate; a
// destroyed material reads as null through every Ref.
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

class Shader : public Object {
public:
    // Null for an unregistered name (names compare exactly).
    static Shader* Find(std::string_view name);
    // Registers `name` once; registering again returns the same shader.
    static Shader* Register(std::string name);

private:
    explicit Shader(std::string name);
    friend struct ShaderTable;
};

class Material : public Object {
public:
    // base::ArgumentNullException for a null shader.
    static Material* Create(Shader* shader);
    // A copy of another material's shader and values.
    static Material* Create(const Material& source);

    // Null once the shader was destroyed.
    Shader* shader() const { return shader_.get(); }
    void set_shader(Shader* s);
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }

    // A name never set reads 0 (white for _Color).
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 v);
    Vector4 GetVector(std::string_view name) const;
    void SetColor(std::string_view name, Color c);
    Color GetColor(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

protected:
    void OnObjectDestroyed() override { MarkDestroyed(); }

private:
    explicit Material(Shader* shader);
    Ref<Shader> shader_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
};

}  // namespace engine
