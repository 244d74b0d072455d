#pragma once
// The off-screen targets of a frame: render textures 0 and 1 (the ping-pong images of the
// world) and 2 (the normal map), each with its frame buffer, at window size.
#include <memory>

class TFrameTargets {
public:
    virtual ~TFrameTargets() = default;
    // Drawing goes into target i's frame buffer.
    virtual void Bind(int index) = 0;
    // Drawing goes to the window again.
    virtual void Unbind() = 0;
    // Draws target i's texture over (0, 0, width, height) of the current projection.
    virtual void Draw(int index, float width, float height) = 0;
    // Binds target i's texture to a texture unit for a shader to read.
    virtual void BindTexture(int index, int unit) = 0;
};

// Three targets of the window's size on the current GL device; null without frame buffers.
std::unique_ptr<TFrameTargets> CreateFrameTargets(int width, int height);
