#pragma once
// Something the OpenGL drawing device draws into: the game window, or a canvas gadget of
// the native GUI toolkit. Its size may change between frames.
#include "platform/object.h"

class TGLSurface : public TObject {
public:
    // Size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void MakeCurrent() = 0;
    // Shows the back buffer; sync 1 waits for the vertical blank where the driver allows.
    virtual void SwapBuffers(int sync) = 0;
    // The pointer in surface pixels, as last seen.
    virtual int MouseX() const = 0;
    virtual int MouseY() const = 0;
};
