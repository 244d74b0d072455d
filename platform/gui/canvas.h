#pragma once
// A drawing canvas: an OpenGL child window that the 2D drawing layer draws into. It posts
// its pointer events, and EVENT_GADGETPAINT whenever it needs painting (Redraw asks for
// that); the handler of that event draws between Activate and Present. Every canvas of the
// program shares its textures with the others, so an image drawn on one is ready on all.
#include "platform/gui/gadget.h"

#include <memory>

class TCanvasWidget;
class TGLGraphics;

// What the pointer did over a canvas, kept from its events.
struct TCanvasPointer {
    int X = 0, Y = 0;        // last position, canvas pixels
    bool Left = false;       // left button held
    bool Right = false;
    bool LeftPressed = false;  // a left press since the last TakePointer
    bool Inside = false;
};

class TCanvas : public TGadget {
public:
    static std::shared_ptr<TCanvas> Create(int x, int y, int width, int height, TGadget& parent);
    ~TCanvas() override;

    // Makes the canvas's context current and its device the current graphics, fitted to the
    // canvas's size; false when the canvas is not on screen (nothing may be drawn then).
    bool Activate();
    // Shows what was drawn since Activate.
    void Present();
    // The pointer as of its last event; LeftPressed is reset by the reading.
    TCanvasPointer TakePointer();
    const TCanvasPointer& Pointer() const;
    // The drawing device, made on first activation; null before.
    const std::shared_ptr<TGLGraphics>& Graphics() const { return graphics_; }
    void Show() override;

private:
    using TGadget::TGadget;
    TCanvasWidget& Canvas() const;

    std::shared_ptr<TGLGraphics> graphics_;
};
