/*
 * Builds, caches and feeds the shader programs that the post-processing pass draws with.
 * LoadShader compiles a path on its first request, and the build calls back through SetupVariables
 * into UpdateVariables, so the material has its values before linking. For each draw the pass sets
 * CurrentRenderTexture, calls UpdateVariables again and then Bind. The caches and flags are plain
 * globals without locks.
 */
#include "engine/core/shader.h"

#include "engine/core/engine_services.h"
#include "engine/core/session_flags.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/log.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/stream.h"

#include <stdexcept>

// Goes in front of both sources. GLSL lets only comments and white space precede #version, so the
// source files must not carry their own. Rectangle samplers are read with texel coordinates, not 0
// to 1.
const char* const shader_header =
    "// Shader header\n"
    "//@common\n"
    "#version 120\n"
    "#extension GL_ARB_texture_rectangle : enable\n"
    "\n"
    "uniform vec2 p_windowsize;\n"
    "uniform vec2 p_viewportposition;\n"
    "uniform sampler2DRect p_rendertexture;\n"
    "uniform sampler2DRect p_normaltexture;\n"
    "uniform vec2 p_viewportsize;\n"
    "uniform vec2 p_cameraposition;\n"
    "uniform vec2 p_mapsize;\n"
    "uniform float p_time;\n"
    "uniform float p_time_bounce;\n"
    "uniform float p_lifetimer;\n"
    "uniform vec2 p_position;\n"
    "uniform vec2 p_size;\n"
    "\n"
    "\n";

int ShadersEnabled = 0;
int CurrentRenderTexture = 0;
std::string VertexShaderSource;
std::function<void()> CreateSmoothingFilter;

namespace {

TShaderProgramFactory& ProgramFactory()
{
    static TShaderProgramFactory factory;
    return factory;
}

// Non-null only while Build runs: the static SetupVariables has no object of its own and finds the
// shader here.
TShader* CompilingShader = nullptr;

}  // namespace

void SetShaderProgramFactory(TShaderProgramFactory factory) { ProgramFactory() = std::move(factory); }

std::vector<Ref<TPostProcessEntity>>& ShaderEntityList()
{
    static std::vector<Ref<TPostProcessEntity>> list;
    return list;
}

std::map<std::string, Ref<TShader>>& ShaderCache()
{
    static std::map<std::string, Ref<TShader>> cache;
    return cache;
}

float TimeBounce(int64_t now)
{
    // k counts half periods of 5000 ms: even ones rise from 0, odd ones fall from 1. A now of 7000
    // gives k = 1 and v = 0.4, so the result is 0.6.
    const int64_t k = now / 5000;
    const float v = static_cast<float>(now - 5000 * k) / 5000.0f;
    return k % 2 == 0 ? v : 1.0f - v;
}

void TShader::DIspose()
{
    _shader.reset();
    _material.reset();
}

void TShader::Bind()
{
    // A failed compile leaves _shader null, and the draw then happens without this program.
    if (ShadersEnabled && _shader) _shader->Activate();
}

void TShader::Unbind()
{
    if (ShadersEnabled && _shader) _shader->Deactivate();
}

void TShader::SetupVariables(TShaderMaterial&)
{
    if (ShadersEnabled && CompilingShader) CompilingShader->UpdateVariables();
}

void TShader::UpdateVariables()
{
    if (!ShadersEnabled || !_material) return;
    const float windowWidth = static_cast<float>(CurrentGraphics().Width());
    const float windowHeight = static_cast<float>(CurrentGraphics().Height());
    // Scales virtual units to window pixels: a window 1600 wide over a virtual width of 800 gives
    // 2, so a camera x of 100 is passed as 200. A virtual size of zero falls back to 1 instead of
    // being divided by.
    const float rx = GraphicsWidth() > 0 ? windowWidth / static_cast<float>(GraphicsWidth()) : 1.0f;
    const float ry = GraphicsHeight() > 0 ? windowHeight / static_cast<float>(GraphicsHeight()) : 1.0f;
    // The program's own clock, so the time counts from program start.
    const int64_t now = MilliSecs();

    TShaderMaterial& m = *_material;
    m.SetTexture("p_rendertexture", CurrentRenderTexture);
    m.SetTexture("p_normaltexture", 2);
    m.SetVector2("p_windowsize", windowWidth, windowHeight);
    m.SetVector2("p_viewportposition", 0, 0);
    m.SetVector2("p_viewportsize", windowWidth, windowHeight);
    // The window size stands unless the service writes a map size over it.
    int mapWidth = static_cast<int>(windowWidth), mapHeight = static_cast<int>(windowHeight);
    CallService(EngineServices().Gameplay.MapSize, mapWidth, mapHeight);
    m.SetVector2("p_mapsize", static_cast<float>(mapWidth), static_cast<float>(mapHeight));
    float cameraX = 0, cameraY = 0;
    GetCameraOrigin(cameraX, cameraY);
    m.SetVector2("p_cameraposition", cameraX * rx, cameraY * ry);
    m.SetFloat("p_time", static_cast<float>(now) / 1000.0f);
    // Only a default: the entity's own update runs after this and can replace it.
    m.SetVector2("p_position", 0, 0);
    m.SetFloat("p_time_bounce", TimeBounce(now));

    // The owner is served once, normally from inside Build. LoadShader has not returned by then,
    // so the owner's Shader is set here for its hook to work on. Clearing the pointer first keeps
    // a nested update from coming through again. shared_from_this needs a shader already held by a
    // Ref, as LoadShader makes it.
    if (_shaderEntity) {
        TPostProcessEntity* owner = _shaderEntity;
        _shaderEntity = nullptr;
        owner->Shader = std::static_pointer_cast<TShader>(shared_from_this());
        owner->UpdateShaderVariablesInternal(1);
    }
}

int TShader::Compile(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource)
{
    if (!ShadersEnabled || ServerFlag == 1) return 0;
    _material = std::make_unique<TShaderMaterial>();
    _material->Name = name;
    try {
        // Calling an empty std::function would throw too, but its message would say little in the
        // log.
        if (!ProgramFactory()) throw std::runtime_error("No shader programs on this graphics device.");
        _shader = ProgramFactory()();
        CompilingShader = this;
        _shader->Build(std::string(shader_header) + vertexSource, std::string(shader_header) + fragmentSource,
                       *_material, &TShader::SetupVariables);
        CompilingShader = nullptr;
    } catch (const std::exception& e) {
        CompilingShader = nullptr;
        _shader.reset();
        Log(std::string("Failed to compile shader:\n\n") + e.what(), 1);
        return 0;
    }
    return 1;
}

Ref<TShader> TShader::LoadShader(const std::string& path, TPostProcessEntity* owner)
{
    if (!ShadersEnabled) return nullptr;
    auto cached = ShaderCache().find(path);
    // A hit leaves owner untouched, so the caller has to store the returned shader itself.
    if (cached != ShaderCache().end()) return cached->second;
    if (VertexShaderSource.empty()) LoadText("pak::bin\\shaders\\vert.glsl", VertexShaderSource);

    auto shader = std::make_shared<TShader>();
    shader->_shaderEntity = owner;
    std::string fragment;
    LoadText(path, fragment);
    shader->Compile(path, VertexShaderSource, fragment);
    // Stored whatever Compile returned, so a path that failed is not compiled again while it stays
    // cached.
    ShaderCache()[path] = shader;
    return shader;
}
