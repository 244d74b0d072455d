#pragma once
// Base of every menu widget and dialog: a rectangle in the menu's virtual resolution that
// draws itself, takes keys while it has the focus, and slides or fades with its screen's
// transition (amount 0 = a whole screen away, 1 = in place).
#include "platform/object.h"

class TMenuScreen;

class TMenuElement : public TObject {
public:
    int CanFocus = 1;
    // 1: during a transition the element stays in place and only fades.
    int UseFade = 0;
    float X = 0, Y = 0;
    float Width = 0, Height = 0;
    // A free reference for the owner; it does not keep the object alive, as the owner is
    // usually the screen that holds this element.
    std::weak_ptr<TObject> MetaData;
    // The screen whose element list holds the element (not owned).
    TMenuScreen* Parent = nullptr;

    virtual int RenderInternal(float amount);
    virtual int Render(float amount, float x, float y, float w, float h);
    virtual int UpdateInternal(float amount);
    virtual int Update(float amount, float x, float y, float w, float h);
    // Leaves the parent's element list; nothing without a parent.
    void Dispose() override;
    // 1: the element used the key; 0: the screen moves the focus.
    virtual int CursorLeft();
    virtual int CursorRight();
    virtual int CursorUp();
    virtual int CursorDown();
    // The menu cursor glides to just left of the element, at its vertical centre.
    virtual int Focus();
    virtual int CalculateDeltaRect(float amount, float& x, float& y, float& w, float& h);

    // Whether this element has the keyboard focus of the menu system.
    bool IsFocused() const;
};

// Gives a new element its rectangle and, with a screen, appends it to the screen's elements
// (creation order is the screen's drawing and focus order). Returns the element.
template <class T>
Ref<T> PlaceMenuElement(Ref<T> element, float x, float y, float w, float h, TMenuScreen* screen);
void AttachMenuElement(const Ref<TMenuElement>& element, float x, float y, float w, float h, TMenuScreen* screen);

template <class T>
Ref<T> PlaceMenuElement(Ref<T> element, float x, float y, float w, float h, TMenuScreen* screen)
{
    AttachMenuElement(element, x, y, w, h, screen);
    return element;
}
