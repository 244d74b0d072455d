#pragma once
// The engine runs one state at a time (intro, main menu, the game); activating a state
// replaces the current one.
#include "platform/object.h"

#include <string>

class TState : public TObject {
public:
    // Set to 1 to leave out the camera overlay and the console for one frame.
    int DontRenderOverlays = 0;

    virtual int Update() { return 0; }
    virtual int Render() { return 0; }
    virtual int RenderNormalMap() { return 0; }
    virtual int RenderHUD() { return 0; }
    virtual int RenderOnTop() { return 0; }
    virtual int Cycle() { return 0; }
    // Deactivates the engine's current state (this one too, when it is current) and makes
    // this state current.
    virtual int Activate();
    // Drops the live shader entities and the cached shaders.
    virtual int Deactivate();
};

class TGameFlag : public TObject {
public:
    std::string Name;
    std::string Value;
};
