/*
 * Opens the drawing device and keeps the global sizes that tie the logical grid to the real
 * window. CreateGLGraphics gives a server a null device, and a client a window from a replaceable
 * opener, after which FinishClientSetup makes the device current and fills the globals.
 * GraphicsWidth, GraphicsHeight and the mouse functions later read those globals, so their results
 * depend on the last set-up and the last EmulateResolution call.
 */
#include "engine/graphics/graphics_setup.h"

#include "engine/log.h"
#include "platform/graphics/gl_graphics.h"
#include "platform/graphics/null_graphics.h"
#include "platform/text.h"

int VirtualWidth = 0;
int VirtualHeight = 0;
int WindowWidth = 0;
int WindowHeight = 0;
std::string GraphicsDriverName;
int GlewInitialised = 0;
int GraphicsEngineExists = 0;
std::string ConfiguredGraphicsDriver;

namespace {

std::shared_ptr<TGraphicsDevice> OpenGLWindow(const TWindowSettings& settings)
{
    auto window = TGLWindow::Open(settings);
    if (!window) return nullptr;
    return std::make_shared<TGLGraphics>(window);
}

TGraphicsOpener& Opener()
{
    // A static inside the function is built on first use, so SetGraphicsOpener works even when
    // called while other globals are still being initialised.
    static TGraphicsOpener opener = OpenGLWindow;
    return opener;
}

std::shared_ptr<TGraphicsDevice> OpenWindow(const TGraphicsSettings& settings)
{
    TWindowSettings window;
    window.Title = settings.Title;
    window.Width = settings.Width;
    window.Height = settings.Height;
    window.Depth = settings.Depth;
    window.Hertz = 60;
    return Opener()(window);
}

void FinishClientSetup(TGraphicsSettings& settings, std::shared_ptr<TGraphicsDevice> device)
{
    // The device has to be current before the steps below, since InitExtensions is called through
    // CurrentGraphics().
    SetCurrentGraphics(std::move(device));
    settings.Driver = "opengl";
    EmulateResolution(settings.GameWidth, settings.GameHeight, 0);
    WindowWidth = settings.Width;
    WindowHeight = settings.Height;
    GraphicsDriverName = ToLower(settings.Driver);
    CurrentGraphics().InitExtensions();
    GlewInitialised = 1;
    Log("Initialized OpenGL graphics driver.", 3);
}

}  // namespace

void SetGraphicsOpener(TGraphicsOpener opener) { Opener() = opener ? std::move(opener) : OpenGLWindow; }

namespace {

std::function<std::vector<TDisplayMode>()>& ModeLister()
{
    static std::function<std::vector<TDisplayMode>()> lister = FullScreenModes;
    return lister;
}

}  // namespace

std::vector<TDisplayMode> ListDisplayModes() { return ModeLister()(); }

void SetDisplayModeLister(std::function<std::vector<TDisplayMode>()> lister)
{
    ModeLister() = lister ? std::move(lister) : FullScreenModes;
}

int CreateGLGraphics(TGraphicsSettings& settings)
{
    try {
        if (settings.IsServer == 1) {
            // A server never draws: it gets a device of the canvas size that needs no display.
            SetCurrentGraphics(std::make_shared<TNullGraphics>(settings.Width, settings.Height));
            return 1;
        }
        auto device = OpenWindow(settings);
        // The fallback is written into the caller's settings, so it stays there even if the second
        // attempt fails too. The game's logical size is left alone.
        if (!device) {
            settings.Width = 640;
            settings.Height = 480;
            settings.Depth = 0;
            device = OpenWindow(settings);
            if (!device) return 0;
        }
        FinishClientSetup(settings, std::move(device));
        return 1;
    } catch (const std::exception&) {
        // Standard exceptions from opening or set-up end here, and the caller sees the same 0 as
        // for a window that did not open.
        return 0;
    }
}

void EmulateResolution(int width, int height, int keepSize)
{
    if (GraphicsDriverName == "opengl") {
        TGraphicsDevice& device = CurrentGraphics();
        device.SetVirtualResolution(static_cast<float>(width), static_cast<float>(height));
        device.SetViewport(0, 0, WindowWidth, WindowHeight);
    }
    // With a nonzero keepSize the device may get a new resolution, but the sizes used by
    // GraphicsWidth, GraphicsHeight and the mouse functions stay as they were.
    if (keepSize == 0) {
        VirtualWidth = width;
        VirtualHeight = height;
    }
    SetDefaultImageFlags(1);
}

// A virtual size of 0 means none has been set, and the device's own size is reported instead.
int GraphicsWidth() { return VirtualWidth != 0 ? VirtualWidth : CurrentGraphics().Width(); }
int GraphicsHeight() { return VirtualHeight != 0 ? VirtualHeight : CurrentGraphics().Height(); }

int MouseX()
{
    int x = CurrentGraphics().MouseX();
    if (!GraphicsEngineExists || WindowWidth == 0) return x;
    // With 320 virtual over 800 real pixels, a mouse at 400 is reported at 160. The cast to double
    // matters: in whole numbers 320 / 800 would be 0. The test above also keeps a zero window
    // width out of the division.
    return static_cast<int>(x * (static_cast<double>(VirtualWidth) / WindowWidth));
}

int MouseY()
{
    int y = CurrentGraphics().MouseY();
    if (!GraphicsEngineExists || WindowHeight == 0) return y;
    // The fraction is cut off, so with 240 virtual rows over 600 real ones, row 599 gives 239.6
    // and is reported as 239, still inside the grid.
    return static_cast<int>(y * (static_cast<double>(VirtualHeight) / WindowHeight));
}

void CheckGraphicsDriver()
{
    if (GraphicsDriverName.empty()) GraphicsDriverName = ConfiguredGraphicsDriver;
    // GlewInitialised makes this a one-time step: after a client set-up it is already 1 and
    // nothing is initialised again.
    if (GlewInitialised == 0 && GraphicsDriverName == "opengl") {
        CurrentGraphics().InitExtensions();
        GlewInitialised = 1;
    }
}
