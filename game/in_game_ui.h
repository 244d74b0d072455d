#pragma once
// The base of the full-screen panels a map object opens on the machine of the player who uses
// it: the panel zooms out of the object's on-screen rectangle, handles its own input while
// fully open, and zooms back when closed. The interact press that opened it counts for nothing
// in it (interact_press.h); the Escape press that closes it opens no in-game menu
// (escape_press.h). At most one is open at a time (OpenInGameUI); the in-game state
// updates and draws it, and the player's keys are not the avatar's meanwhile. Panels exist
// only on clients; nothing about them is networked.
#include "platform/object.h"

#include <cstdint>
#include <memory>

class TImage;

class TInGameUI : public TObject {
public:
    static constexpr int32_t STATE_OPENING = 0;
    static constexpr int32_t STATE_CLOSING = 1;
    static constexpr int32_t STATE_OPENED = 2;
    static constexpr int32_t STATE_CLOSED = 3;
    // The part of the zoom covered per update unit.
    static constexpr float StateChangeInc = 0.06f;

    int32_t State = STATE_CLOSED;
    float StateChangeDelta = 0;
    float OpenStartX = 0, OpenStartY = 0, OpenStartW = 0, OpenStartH = 0;
    std::shared_ptr<TImage> OpenTexture;
    float X = 0, Y = 0, Width = 0, Height = 0;
    float ScaleX = 0, ScaleY = 0;
    float Alpha = 0;

    // Draws the zoom with the texture, and the content from half way on; nothing once closed.
    virtual void Render();
    // The subclass draws its content here.
    virtual void InternalDraw() {}
    // The subclass handles its input here, while fully open.
    virtual void InternalUpdate() {}
    // One game update of the given length (1 at the nominal rate).
    virtual void Update(float delta);
    // Grows from the screen rectangle and becomes the open panel, replacing any other.
    virtual void Open(float x, float y, float width, float height, const std::shared_ptr<TImage>& texture);
    // Shrinks from full size, also when still opening.
    virtual void Close();

protected:
    // Closes the panel while Escape is down; the press is the panel's (escape_press.h).
    void CloseOnEscape();
};

// The panel that is open or still animating; null when none.
extern std::shared_ptr<TInGameUI> OpenInGameUI;

// Fills the in-game menu services' panel entries (update, open test, close) from OpenInGameUI.
void WireInGameUI();
