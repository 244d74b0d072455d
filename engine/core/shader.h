#pragma once
// Post-processing shaders: a fragment program compiled with the shared vertex shader, both
// behind one header of uniform declarations, so every effect reads the rendered frame, the
// normal-map frame, the window and map sizes, the camera, the time and its owner's place.
// Shaders are cached by path; with post-processing off every operation does nothing.
#include "platform/object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The uniform values of one program, set by name.
struct TShaderMaterial {
    std::string Name;
    std::map<std::string, std::vector<float>> Values;  // float, vec2 or vec3
    std::map<std::string, int> Textures;               // engine render-texture index
    void SetFloat(const std::string& name, float x) { Values[name] = {x}; }
    void SetVector2(const std::string& name, float x, float y) { Values[name] = {x, y}; }
    void SetTexture(const std::string& name, int renderTexture) { Textures[name] = renderTexture; }
};

// A shading-language program of the rendering kit. Build calls setup with the material
// before linking, and raises std::runtime_error with the compiler's log on failure.
class TShaderProgram {
public:
    virtual ~TShaderProgram() = default;
    virtual void Build(const std::string& vertexSource, const std::string& fragmentSource, TShaderMaterial& material,
                       const std::function<void(TShaderMaterial&)>& setup) = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};
using TShaderProgramFactory = std::function<std::unique_ptr<TShaderProgram>()>;
// The graphics set-up installs the GL kit's programs; without one, shaders stay unbuilt.
void SetShaderProgramFactory(TShaderProgramFactory factory);

class TShader;

// What the frame pipeline needs of the world's shader entities: it applies every live one
// whose PostProcess is set and which has a shader, in list order. Not an object of its own,
// so a world entity can take it on beside its entity base.
class TPostProcessEntity {
public:
    virtual ~TPostProcessEntity() = default;
    int PostProcess = 1;
    Ref<TShader> Shader;
    // Sets the entity's own uniforms (position, size, life time) on its shader.
    virtual void UpdateShaderVariablesInternal(int compiling) {}
    virtual bool IsSmoothingFilter() const { return false; }
};
std::vector<Ref<TPostProcessEntity>>& ShaderEntityList();
// Creates the smoothing filter entity (Graphics:Smooth); set by the world layer.
extern std::function<void()> CreateSmoothingFilter;

extern const char* const shader_header;
extern int ShadersEnabled;
extern int CurrentRenderTexture;
extern std::string VertexShaderSource;

class TShader : public TObject {
public:
    std::unique_ptr<TShaderMaterial> _material;
    std::unique_ptr<TShaderProgram> _shader;
    TPostProcessEntity* _shaderEntity = nullptr;  // the first owner, until compiled

    void DIspose();
    void Bind();
    void Unbind();
    void UpdateVariables();
    static void SetupVariables(TShaderMaterial& material);
    int Compile(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    static Ref<TShader> LoadShader(const std::string& path, TPostProcessEntity* owner);
};

std::map<std::string, Ref<TShader>>& ShaderCache();

// The triangle wave of period 10 s that p_time_bounce carries.
float TimeBounce(int64_t now);
