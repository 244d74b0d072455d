// The engine's graphics: the window and virtual resolution, the capability checks that
// decide post-processing, the render targets, and the loading screen.
#include "engine/core/engine_services.h"
#include "engine/core/frame_targets.h"
#include "engine/core/gl_shader_program.h"
#include "engine/core/game_engine.h"
#include "engine/core/shader.h"
#include "engine/core/window_events.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/hardware_info.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"

#include <stdexcept>

namespace {

// One missing capability out of the six is enough to switch shaders off. The fields must already
// be filled, so call this after THardwareInfo::GetInfo.
bool ShaderExtensionsPresent()
{
    return THardwareInfo::ShaderObjects && THardwareInfo::VertexProgram && THardwareInfo::FragmentProgram &&
           THardwareInfo::VertexShader && THardwareInfo::FragmentShader && THardwareInfo::ShadingLanguage100;
}

}  // namespace

// Returns 0 when no context opens or OpenGL is too old, and Initialize then stops. Missing frame
// buffers or shader support only clear a flag, and start-up goes on without that part.
int TGameEngine::SetupGraphics()
{
    auto& config = *_configFile;
    TGraphicsSettings settings;
    settings.Width = config.Graphics_Width;
    settings.Height = config.Graphics_Height;
    settings.Depth = config.Graphics_Depth;
    settings.Driver = config.Graphics_Driver;
    settings.GameWidth = config.Graphics_GameWidth;
    settings.GameHeight = config.Graphics_GameHeight;
    settings.IsServer = config.Game_IsServer;
    settings.Title = config.Game_Name;
    GraphicsEngineExists = 1;
    const int opened = CreateGLGraphics(settings);
    // Read back because UpdateLoadingScreen lays out its text by these values.
    config.Graphics_Width = settings.Width;
    config.Graphics_Height = settings.Height;
    config.Graphics_Depth = settings.Depth;
    if (!opened) {
        Log("Unable to create graphics context. Neither primary or secondary graphics drivers are supported on this "
            "computer.",
            0);
        return 0;
    }

    PostProcessSupported = 0;
    ShadersEnabled = 0;
    // A server draws nothing and may run without any display: its device has no GL to check.
    if (!IsServer()) {
        CurrentGraphics().InitExtensions();
        THardwareInfo::GetInfo();
        THardwareInfo::DisplayInfo();
        if (THardwareInfo::GLVersionNumber < 2.1f && config.Graphics_IgnoreCheck == 0) {
            Log("Your graphics card does not support opengl version 2.1, unable to initialize graphics context.", 0);
            return 0;
        }
        // The two flags are independent: with frame buffers but no shader support this stays 1 and
        // the targets are still made, while ShadersEnabled is 0.
        PostProcessSupported = 1;
        ShadersEnabled = config.Graphics_Shaders;
        if (!THardwareInfo::FramebufferObject) {
            Log("Your graphics card does not support frame buffer objects (FBO's)!", 1);
            PostProcessSupported = 0;
        }
        if (!ShaderExtensionsPresent()) {
            Log("Your graphics card does not support shader language 1.00! ", 1);
            ShadersEnabled = 0;
        } else {
            UseGLShaderPrograms();
        }
    }

    if (!IsServer() && PostProcessSupported == 1) {
        try {
            // If creation throws or yields null, _rendertextures stays null after this reset and
            // both flags drop to 0, yet the function still returns 1.
            _rendertextures.reset();
            ShaderEntityList().clear();
            ShaderCache().clear();
            _rendertextures = CreateFrameTargets(CurrentGraphics().Width(), CurrentGraphics().Height());
            if (!_rendertextures) throw std::runtime_error("Graphics context setup failed.");
        } catch (const std::exception&) {
            PostProcessSupported = 0;
            ShadersEnabled = 0;
        }
    }

    // The width from the file is overwritten, so any text but these two ratios, an empty one
    // included, gives 320. This comes before ApplyGameResolution so that the new width takes
    // effect.
    if (config.Graphics_Aspect == "16:9")
        config.Graphics_GameWidth = 422;
    else if (config.Graphics_Aspect == "16:10")
        config.Graphics_GameWidth = 448;
    else
        config.Graphics_GameWidth = 320;
    ApplyGameResolution();
    return 1;
}

void TGameEngine::ApplyGameResolution()
{
    EmulateResolution(_configFile->Graphics_GameWidth, _configFile->Graphics_GameHeight, 0);
}

void TGameEngine::UpdateLoadingScreen(const std::string& text, float alpha)
{
    // On a server LoadGameData gets here before SetupGraphics has opened a device, so this test
    // must stay ahead of CurrentGraphics.
    if (IsServer()) return;
    const int64_t now = MilliSecs();
    if (loadingTimer_ < 0) loadingTimer_ = now;
    // One step per call at most: after a pause of 200 ms the frame advances by one, not two,
    // because the timer restarts from now.
    if (now - loadingTimer_ >= 75) {
        ++loadingFrame_;
        loadingTimer_ = now;
    }
    auto& device = CurrentGraphics();
    const int height = _configFile->Graphics_Height;
    // Lays out in window pixels: at a height of 480 the splat is drawn at y 449 and the text at
    // 450. The last line puts the game's resolution back.
    EmulateResolution(_configFile->Graphics_Width, height, 0);
    device.SetAlpha(alpha);
    device.SetScale(1, 1);
    // A frame count of 0 would make the modulo below divide by zero.
    if (LoadingSplatImage && ImageFrameCount(*LoadingSplatImage) > 0)
        DrawImage(*LoadingSplatImage, 18, static_cast<float>(height - 31),
                  loadingFrame_ % ImageFrameCount(*LoadingSplatImage));
    device.DrawText(text, 47, static_cast<float>(height - 30));
    device.Flip(1);
    device.Cls();
    ProcessWindowEvents();
    Delay(1);
    ApplyGameResolution();
}
