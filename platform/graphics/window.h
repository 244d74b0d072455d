#pragma once
// The game window: an Xlib window with a GLX OpenGL context, windowed or full screen
// (XF86VidMode switches the screen's mode and switches it back on close). The window is
// polled: PollEvents hands over what happened since the last call.
#include "platform/graphics/gl_surface.h"

#include <memory>
#include <string>
#include <vector>

struct TWindowEvent {
    enum TKind { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, MouseWheel, Close, FocusLost, FocusGained };
    TKind Kind;
    unsigned long Key = 0;  // X key symbol (unshifted), for key events
    int Char = 0;           // the character a key press types (Latin-1), 0 for none
    int Button = 0;         // 1 left, 2 middle, 3 right; wheel: +1 up, -1 down
    int X = 0, Y = 0;       // mouse position in window pixels
};

struct TWindowSettings {
    std::string Title;
    int Width = 800;
    int Height = 600;
    int Depth = 0;   // 0: a window; otherwise full screen at this colour depth
    int Hertz = 60;  // refresh rate wanted for full screen
};

// One full-screen mode of the display.
struct TDisplayMode {
    int Width = 0;
    int Height = 0;
    int Depth = 0;
    int Hertz = 0;
};

// The display's full-screen modes in the order the X server lists them (XF86VidMode); empty
// without a display or without the extension (as under Xvfb).
std::vector<TDisplayMode> FullScreenModes();

class TGLWindow : public TGLSurface {
public:
    // Null when there is no X display, no suitable GL visual, or full screen is refused.
    static std::shared_ptr<TGLWindow> Open(const TWindowSettings& settings);
    ~TGLWindow() override;
    void Dispose() override { Close(); }
    void Close();

    void MakeCurrent() override;
    void SwapBuffers(int sync) override;
    void PollEvents(std::vector<TWindowEvent>& out);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int MouseX() const override { return mouseX_; }
    int MouseY() const override { return mouseY_; }
    bool CloseRequested() const { return closeRequested_; }

    struct TNative;
    TGLWindow();

private:
    std::unique_ptr<TNative> native_;
    int width_ = 0;
    int height_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    bool closeRequested_ = false;
    int swapInterval_ = -1;
};
