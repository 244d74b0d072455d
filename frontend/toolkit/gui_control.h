#pragma once
// The second widget toolkit: controls drawn with the game's own 2D drawing, kept in one
// global list in creation order and joined into a tree through their Parent. A control is
// updated and drawn only while it and every control above it are visible (and, for the
// update, enabled); positions are relative to the parent's client origin, in pixels of the
// window resolution. The engine updates the toolkit every client world update.
#include "platform/object.h"
#include "platform/object_list.h"

#include <memory>

class TWindow;

class TControl : public TObject {
public:
    // The containing control (not owned); none for a top-level control.
    std::weak_ptr<TControl> Parent;
    float X = 0, Y = 0;
    int Width = 0, Height = 0;
    int IsVisible = 1;
    int IsEnabled = 1;
    float Alpha = 0.75f;
    int Red = 255, Green = 255, Blue = 255;
    // Free for the user of the control; it keeps nothing alive.
    std::weak_ptr<TObject> MetaData;

    // x, y: the control's absolute position.
    virtual void Update(float x, float y);
    void UpdateChildren(float x, float y);
    virtual void Render(float x, float y);
    void RenderChildren(float x, float y);
    // Leaves GUIControls and disposes of every child.
    void Dispose() override;
    // Joins GUIControls; the first control loads the control font.
    virtual void Initialize();

    bool IsChildOf(const TControl* parent) const { return Parent.lock().get() == parent; }
};

// Every control, in creation order. Walks tolerate controls that dispose of or create others.
extern TObjectList<TControl> GUIControls;
// The window that alone takes the mouse while it is set; disposing of it clears it.
extern Ref<TWindow> GUIModalWindow;

// Gives a new control its rectangle and parent and joins it to GUIControls.
template <class T>
Ref<T> PlaceControl(Ref<T> control, float x, float y, int width, int height, const Ref<TControl>& parent)
{
    control->X = x;
    control->Y = y;
    control->Width = width;
    control->Height = height;
    control->Parent = parent;
    control->Initialize();
    return control;
}

// The toolkit's per-update and per-frame passes over the top-level controls.
class TGUIManager {
public:
    // Updates every visible, enabled top-level control in the window resolution.
    static void Update();
    static void Render();
    // The toolkit's cursor, loaded once.
    static void LoadMedia();
};
