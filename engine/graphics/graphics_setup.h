#pragma once
// Opening the game's graphics and the virtual resolution: the logical pixel grid (320 x 240
// by default) that all game drawing uses, stretched over the real window.
#include "platform/graphics/graphics_device.h"
#include "platform/graphics/window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The configuration values the set-up reads (Graphics:* and Game:IsServer); the caller
// passes its configuration in and takes the changed values back.
struct TGraphicsSettings {
    int Width = 800;
    int Height = 600;
    int Depth = 24;  // 0 a window, else full screen at this depth
    std::string Driver = "opengl";
    int GameWidth = 320;
    int GameHeight = 240;
    int IsServer = 0;
    std::string Title = "Drovask";
};

extern int VirtualWidth;
extern int VirtualHeight;
extern int WindowWidth;
extern int WindowHeight;
extern std::string GraphicsDriverName;
extern int GlewInitialised;

// What the set-up needs to know of the program around it, set by the engine and the editor:
// whether a game engine exists (then the mouse is reported in virtual pixels) and the
// configured driver name.
extern int GraphicsEngineExists;
extern std::string ConfiguredGraphicsDriver;

// 1 when a drawing device is ready, 0 on failure. A server gets a device that draws
// nothing and needs no display; a client opens the window (retrying 640 x 480 in a
// window once, which stays in the settings).
int CreateGLGraphics(TGraphicsSettings& settings);
void EmulateResolution(int width, int height, int keepSize);
int GraphicsWidth();
int GraphicsHeight();
int MouseX();
int MouseY();
void CheckGraphicsDriver();

// How a client's window and its device are opened; tests put a fake in. Returns null
// when the window cannot be opened.
using TGraphicsOpener = std::function<std::shared_ptr<TGraphicsDevice>(const TWindowSettings&)>;
void SetGraphicsOpener(TGraphicsOpener opener);  // an empty function restores the real one

// The full-screen modes the graphics settings offer: the display's, or what a test puts in.
std::vector<TDisplayMode> ListDisplayModes();
void SetDisplayModeLister(std::function<std::vector<TDisplayMode>()> lister);  // empty: the display's
