/*
 * Places widgets inside their parents and turns the toolkit's pointer events into queued GUI
 * events. A gadget's position is relative to its parent's client group, so SetShape adds the
 * group's origin and X and Y subtract it again. When a group is resized, it lays out its children
 * by their edges. The casts here need each ClientGroup of a parent to be a TLayoutGroup.
 */
#include "platform/gui/gadget.h"

#include "platform/gui/gui_events.h"
#include "platform/gui/gui_keys.h"
#include "platform/gui/layout_group.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <vector>

TLayoutGroup::TLayoutGroup(int x, int y, int width, int height) : Fl_Group(x, y, width, height)
{
    // Ends the group that the base constructor opened, or widgets made later would become its
    // children by themselves.
    end();
}

void TLayoutGroup::resize(int x, int y, int width, int height)
{
    struct TPlaced {
        Fl_Widget* Child;
        int X, Y, W, H;
    };
    // Offsets are taken from the old origin and applied to the new one below, so children travel
    // with the group.
    std::vector<TPlaced> placed;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        placed.push_back({c, c->x() - OriginX(), c->y() - OriginY(), c->w(), c->h()});
    }
    const int growX = width - w(), growY = height - h();
    // Fl_Group::resize would scale the children itself, so the group's own rectangle is set
    // through Fl_Widget.
    Fl_Widget::resize(x, y, width, height);
    for (const auto& p : placed) {
        const auto found = edges_.find(p.Child);
        const TGadgetEdges edges = found != edges_.end() ? found->second : EDGES_TOP_LEFT;
        // With growth 60, a child at 10 of width 50 keeps both if only its left edge is tied,
        // starts at 70 if only the right is, widens to 110 with both, and starts at 40 with
        // neither.
        const auto [nx, nw] = FollowEdgeAxis(p.X, p.W, growX, edges.Left, edges.Right);
        const auto [ny, nh] = FollowEdgeAxis(p.Y, p.H, growY, edges.Top, edges.Bottom);
        p.Child->resize(OriginX() + nx, OriginY() + ny, std::max(0, nw), std::max(0, nh));
    }
}

TGadget::TGadget(Fl_Widget* widget, TGadget* parent, int x, int y, int width, int height)
    : widget_(widget), parent_(parent)
{
    auto* group = static_cast<TLayoutGroup*>(parent->ClientGroup());
    group->add(widget_);
    SetShape(x, y, width, height);
}

// Waiting events point at the gadget, so they must go with it; the widget is left to Free or the
// window.
TGadget::~TGadget() { DiscardGuiEvents(this); }

namespace {
TLayoutGroup* ParentGroup(const TGadget* parent)
{
    return parent ? static_cast<TLayoutGroup*>(parent->ClientGroup()) : nullptr;
}
}  // namespace

void TGadget::SetShape(int x, int y, int width, int height)
{
    if (TLayoutGroup* group = ParentGroup(parent_)) {
        x += group->OriginX();
        y += group->OriginY();
    }
    widget_->resize(x, y, std::max(0, width), std::max(0, height));
    if (parent_) parent_->Widget()->redraw();
}

int TGadget::X() const
{
    const TLayoutGroup* group = ParentGroup(parent_);
    return widget_->x() - (group ? group->OriginX() : 0);
}

int TGadget::Y() const
{
    const TLayoutGroup* group = ParentGroup(parent_);
    return widget_->y() - (group ? group->OriginY() : 0);
}

int TGadget::Width() const { return widget_->w(); }
int TGadget::Height() const { return widget_->h(); }

void TGadget::SetLayout(TGadgetEdges edges)
{
    if (TLayoutGroup* group = ParentGroup(parent_)) group->SetEdges(widget_, edges);
}

void TGadget::Show() { widget_->show(); }
void TGadget::Hide() { widget_->hide(); }
bool TGadget::Hidden() const { return !widget_->visible(); }

void TGadget::SetEnabled(bool enabled)
{
    if (enabled)
        widget_->activate();
    else
        widget_->deactivate();
}

bool TGadget::Enabled() const { return widget_->active() != 0; }

void TGadget::SetTooltip(const std::string& tip) { widget_->copy_tooltip(tip.c_str()); }

void TGadget::Redraw() { widget_->redraw(); }

void TGadget::Free()
{
    // A top-level window is freed by its own object.
    if (!widget_ || !parent_) return;
    DiscardGuiEvents(this);
    if (TLayoutGroup* group = ParentGroup(parent_)) {
        // Edges are looked up by the widget's address, which a later widget may get again.
        group->ForgetEdges(widget_);
        group->remove(widget_);
        group->redraw();
    }
    // Deletion waits until the toolkit has finished handling the current event, so a gadget may be
    // freed from its own callback.
    Fl::delete_widget(widget_);
    widget_ = nullptr;
}

bool PostPointerEvent(TGadget& source, const Fl_Widget& widget, int toolkitEvent)
{
    TGuiEvent event;
    event.Source = &source;
    // Children of a window count from the window's corner; the window counts from its own.
    event.X = widget.type() >= FL_WINDOW ? Fl::event_x() : Fl::event_x() - widget.x();
    event.Y = widget.type() >= FL_WINDOW ? Fl::event_y() : Fl::event_y() - widget.y();
    event.Mods = ModifiersFromToolkit(Fl::event_state());
    const int button = Fl::event_button();
    const int ourButton = button == FL_LEFT_MOUSE ? MOUSE_LEFT : button == FL_RIGHT_MOUSE ? MOUSE_RIGHT : MOUSE_MIDDLE;
    switch (toolkitEvent) {
    case FL_PUSH: event.Id = EVENT_MOUSEDOWN, event.Data = ourButton; break;
    case FL_RELEASE: event.Id = EVENT_MOUSEUP, event.Data = ourButton; break;
    case FL_MOVE:
    case FL_DRAG: event.Id = EVENT_MOUSEMOVE; break;
    case FL_ENTER: event.Id = EVENT_MOUSEENTER; break;
    case FL_LEAVE: event.Id = EVENT_MOUSELEAVE; break;
    // The toolkit counts scrolling down as positive, so a step up of -1 becomes +1.
    case FL_MOUSEWHEEL: event.Id = EVENT_MOUSEWHEEL, event.Data = -Fl::event_dy(); break;
    default: return false;
    }
    PostGuiEvent(event);
    return true;
}

// Each part should be 0 to 255: the cast keeps the low eight bits, so 256 becomes 0.
unsigned ToolkitColour(int red, int green, int blue)
{
    return fl_rgb_color(static_cast<uchar>(red), static_cast<uchar>(green), static_cast<uchar>(blue));
}
