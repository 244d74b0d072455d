#pragma once
// Gadgets: the GUI layer's wrappers around toolkit widgets. A gadget is made inside a parent
// gadget that holds others (a window's client area or a panel), at a rectangle relative to
// that parent, and keeps its rectangle or stretches with the parent as its edges say
// (SetLayout). The toolkit owns the widgets: a window deletes every widget inside it, so a
// gadget must not outlive its window.
#include "platform/gui/gadget_edges.h"
#include "platform/object.h"

#include <string>

class Fl_Group;
class Fl_Widget;

// Pointer shapes.
constexpr int POINTER_DEFAULT = 0;
constexpr int POINTER_CROSS = 1;
constexpr int POINTER_HAND = 2;
constexpr int POINTER_WAIT = 3;

class TGadget : public TObject {
public:
    ~TGadget() override;

    Fl_Widget* Widget() const { return widget_; }
    TGadget* Parent() const { return parent_; }
    // Where children of this gadget go; null for a gadget that holds none.
    virtual Fl_Group* ClientGroup() const { return nullptr; }

    // Rectangle relative to the parent's client area.
    void SetShape(int x, int y, int width, int height);
    int X() const;
    int Y() const;
    int Width() const;
    int Height() const;
    void SetLayout(TGadgetEdges edges);

    virtual void Show();
    virtual void Hide();
    bool Hidden() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetTooltip(const std::string& tip);
    void Redraw();
    // Takes a child gadget's widget out of its window and frees it; the gadget does nothing
    // afterwards. A window is freed by dropping its object.
    void Free();

protected:
    // Adds the new widget to the parent's client group at the rectangle.
    TGadget(Fl_Widget* widget, TGadget* parent, int x, int y, int width, int height);
    // For a top-level window, which has no parent.
    explicit TGadget(Fl_Widget* widget) : widget_(widget) {}

private:
    Fl_Widget* widget_;
    TGadget* parent_ = nullptr;
};

// Posts the pointer event of a toolkit event that reached the widget (push, release, drag,
// move, enter, leave, wheel) with the position relative to the widget; false for other events.
bool PostPointerEvent(TGadget& source, const Fl_Widget& widget, int toolkitEvent);
// The toolkit colour of an RGB triple.
unsigned ToolkitColour(int red, int green, int blue);
