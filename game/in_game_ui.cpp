/*
 * Animates a full-screen panel between an object's rectangle and the whole screen, and keeps the
 * current one in OpenInGameUI. Open stores the rectangle and starts the zoom, Update moves
 * StateChangeDelta between 0 and 1 and switches State at the ends, and Render derives position,
 * size and opacity from that one value. The subclass gets input only while fully open.
 * WireInGameUI lets the in-game state reach the panel through the menu services.
 */
#include "game/in_game_ui.h"

#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/input/key_input.h"
#include "engine/maths.h"
#include "game/escape_press.h"
#include "game/in_game_menu_services.h"
#include "game/interact_press.h"
#include "platform/graphics/graphics_device.h"
#include "world/world_services.h"

#include <algorithm>

std::shared_ptr<TInGameUI> OpenInGameUI;

void TInGameUI::Open(float x, float y, float width, float height, const std::shared_ptr<TImage>& texture)
{
    State = STATE_OPENING;
    StateChangeDelta = 0;
    OpenStartX = x, OpenStartY = y, OpenStartW = width, OpenStartH = height;
    OpenTexture = texture;
    // The panel must already be owned by a shared pointer, or shared_from_this throws. A panel
    // replaced here gets no Close call; it merely loses this reference.
    OpenInGameUI = std::static_pointer_cast<TInGameUI>(shared_from_this());
    // The press that opened the panel is not one of the panel's.
    TakeInteractPress();
}

void TInGameUI::Close()
{
    State = STATE_CLOSING;
    StateChangeDelta = 1.0f;
}

void TInGameUI::CloseOnEscape()
{
    if (BindedKeyDown("escape") == 0) return;
    // The press is taken before closing, while the key is still known to be down.
    TakeEscapePress();
    Close();
}

void TInGameUI::Update(float delta)
{
    switch (State) {
    case STATE_OPENING:
        // At delta 1 each update adds 0.06, so opening takes 17 updates: 16 reach 0.96 and the
        // next is capped at 1.
        StateChangeDelta = std::min(1.0f, StateChangeDelta + StateChangeInc * delta);
        if (StateChangeDelta >= 1.0f) State = STATE_OPENED;
        break;
    case STATE_CLOSING:
        StateChangeDelta = std::max(0.0f, StateChangeDelta - StateChangeInc * delta);
        if (StateChangeDelta <= 0.0f) State = STATE_CLOSED;
        break;
    case STATE_OPENED:
        InternalUpdate();
        break;
    default:
        // Reached one update after closing ends. The comparison keeps a closed panel from clearing
        // a newer one that has taken its place.
        if (OpenInGameUI.get() == this) OpenInGameUI.reset();
        break;
    }
}

void TInGameUI::Render()
{
    if (State == STATE_CLOSED) return;
    const float d = StateChangeDelta;
    X = Interpolate(OpenStartX, 0, d);
    Y = Interpolate(OpenStartY, 0, d);
    Width = Interpolate(OpenStartW, static_cast<float>(GraphicsWidth()), d);
    Height = Interpolate(OpenStartH, static_cast<float>(GraphicsHeight()), d);
    // A start rectangle without area has no scale to grow from: the texture is left out.
    const bool scalable = OpenStartW != 0 && OpenStartH != 0;
    ScaleX = scalable ? Width / OpenStartW : 1.0f;
    ScaleY = scalable ? Height / OpenStartH : 1.0f;
    // Content fades in over the second half of the zoom: at d 0.5 the alpha is 0, at 0.75 it is
    // 0.5, at 1 it is 1.
    Alpha = std::max(0.0f, d - 0.5f) * 2.0f;
    if (!OpenTexture) return;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetScale(ScaleX, ScaleY);
    device.SetAlpha(1);
    if (scalable) DrawImage(*OpenTexture, X, Y, 0);
    if (d > 0.5f) {
        device.SetAlpha(Alpha);
        InternalDraw();
    }
    device.SetAlpha(1);
    device.SetScale(1, 1);
}

void WireInGameUI()
{
    auto& menus = InGameMenuServices();
    menus.UpdateInGameUI = [] {
        // The local copy keeps the panel alive while its own Update resets OpenInGameUI.
        if (const auto panel = OpenInGameUI) panel->Update(WorldServices().Delta);
    };
    menus.InGameUIOpen = [] { return OpenInGameUI != nullptr; };
    menus.CloseInGameUI = [] {
        if (OpenInGameUI) OpenInGameUI->Close();
    };
}
