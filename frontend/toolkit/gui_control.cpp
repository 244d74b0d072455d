#include "frontend/toolkit/gui_control.h"

#include "engine/graphics/draw_helpers.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/toolkit/gui_media.h"
#include "frontend/toolkit/gui_window.h"
#include "platform/graphics/graphics_device.h"

TObjectList<TControl> GUIControls;
Ref<TWindow> GUIModalWindow;

namespace {

// A tabber runs a whole pass from inside one; only the outermost pass switches back to the
// game resolution, so the rest of the outer pass keeps reading the mouse in window pixels.
int managerPassDepth = 0;

template <class F>
void WalkTopLevel(F&& each)
{
    GUIControls.ForEach([&](const Ref<TControl>& control) {
        if (!control->Parent.lock() && control->IsVisible == 1) each(*control);
    });
}

}  // namespace

void TControl::Update(float x, float y) { UpdateChildren(x, y); }

void TControl::UpdateChildren(float x, float y)
{
    GUIControls.ForEach([&](const Ref<TControl>& child) {
        if (child->IsChildOf(this) && child->IsVisible == 1 && child->IsEnabled == 1)
            child->Update(x + child->X, y + child->Y);
    });
}

void TControl::Render(float x, float y) { RenderChildren(x, y); }

void TControl::RenderChildren(float x, float y)
{
    GUIControls.ForEach([&](const Ref<TControl>& child) {
        if (child->IsChildOf(this) && child->IsVisible == 1) child->Render(x + child->X, y + child->Y);
    });
}

void TControl::Dispose()
{
    // Held while the children go, which may drop the last other reference.
    const Ref<TObject> self = shared_from_this();
    GUIControls.Remove(this);
    for (const auto& child : GUIControls.ToVector())
        if (child->IsChildOf(this)) child->Dispose();
}

void TControl::Initialize()
{
    static bool fontLoaded = false;
    if (!fontLoaded) {
        fontLoaded = true;
        GUIMedia().ControlFont = LoadFont("pak::Bin\\Fonts\\GUI\\control.ini");
    }
    GUIControls.AddLast(std::static_pointer_cast<TControl>(shared_from_this()));
}

void TGUIManager::Update()
{
    UseWindowResolution();
    // Asked every pass, so the next poll renews it: a press no control took is not taken
    // later by one the mouse moves onto.
    GUIMouseHit();
    ++managerPassDepth;
    WalkTopLevel([](TControl& control) {
        if (control.IsEnabled == 1) control.Update(control.X, control.Y);
    });
    if (--managerPassDepth == 0) UseMenuResolution();
}

void TGUIManager::Render()
{
    LoadMedia();
    UseWindowResolution();
    WalkTopLevel([](TControl& control) { control.Render(control.X, control.Y); });
    auto& device = CurrentGraphics();
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    device.SetScale(1, 1);
    UseMenuResolution();
}

void TGUIManager::LoadMedia()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    auto& cursor = GUIMedia().Cursor;
    cursor = LoadImage("pak::Bin\\Graphics\\GUI\\cursor.png", -1);
    if (cursor && cursor->_image) {
        cursor->_image->HandleX = static_cast<float>(cursor->Width / 2);
        cursor->_image->HandleY = static_cast<float>(cursor->Height / 2);
    }
}
