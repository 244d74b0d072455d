/*
 * Chooses the shader file for each full-screen effect and supplies the uniforms that the common
 * ones do not cover. The constructors only load; the values are set later, when the base class
 * calls UpdateShaderVariables after its own. Only the ripple and the smoothing filter have values
 * to add.
 */
#include "world/shader_fx/post_process_effects.h"

#include "engine/core/game_engine.h"
#include "engine/game_ini_file.h"
#include "engine/graphics/graphics_setup.h"
#include "platform/graphics/graphics_device.h"

TRippleShaderEntity::TRippleShaderEntity()
{
    UsePostProcessShader("pak::Bin\\shaders\\Postprocess\\ripple.glsl", true);
}

// The base calls this only once it has found both a shader and a material, so neither is tested
// here.
void TRippleShaderEntity::UpdateShaderVariables()
{
    Shader->_material->Values["p_shockparams"] = {10.0f, 0.5f, 0.12f};
    Shader->_material->SetFloat("p_intensity", Intensity);
}

TReflectionShaderEntity::TReflectionShaderEntity()
{
    UsePostProcessShader("pak::Bin\\shaders\\Postprocess\\reflection.glsl", true);
}

TNormalMapShaderEntity::TNormalMapShaderEntity()
{
    UsePostProcessShader("pak::Bin\\shaders\\Postprocess\\normalmap.glsl", true);
}

TBloomShaderEntity::TBloomShaderEntity()
{
    UsePostProcessShader("pak::Bin\\shaders\\Postprocess\\bloom.glsl", true);
}

THL2XShaderEntity::THL2XShaderEntity()
{
    // Loaded without an owner, so this entity is not asked for its uniforms at compile time.
    UsePostProcessShader("pak::Bin\\shaders\\Postprocess\\hl2x.glsl", false);
}

float SmoothingFactor(int windowWidth, int gameWidth)
{
    // A game width of 0 cannot be drawn at all; it leaves the picture unscaled.
    if (gameWidth <= 0) return 0.5f;
    // A 1920 pixel window over a 640 pixel game gives 3 - 0.5 = 2.5; equal widths give 0.5.
    return static_cast<float>(windowWidth) / static_cast<float>(gameWidth) - 0.5f;
}

void THL2XShaderEntity::UpdateShaderVariables()
{
    int windowWidth = CurrentGraphics().Width(), gameWidth = GraphicsWidth();
    // The configured widths win; the live ones serve while there is no engine or configuration.
    if (GameEngine && GameEngine->_configFile) {
        windowWidth = GameEngine->_configFile->Graphics_Width;
        gameWidth = GameEngine->_configFile->Graphics_GameWidth;
    }
    Shader->_material->SetFloat("p_factor", SmoothingFactor(windowWidth, gameWidth));
}
