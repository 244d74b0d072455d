/*
 * Lays out two FLTK widgets with a draggable handle between them and keeps the layout when the
 * parent changes size. Pointer events go from the handle to Poll, which turns a drag into Move;
 * Move clamps pos, places the three widgets through Shape and records the result with Remember. A
 * parent resize instead reaches the handle's own resize, which calls FollowParent to work out the
 * new places from that record. SetFlip picks the side that keeps its size and ends in a fresh
 * layout, so Create uses it for the first one.
 */
#include "platform/splitter.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <utility>

// The handle: an empty widget that hands its pointer events to the splitter, and notices
// the parent's resizes (FLTK resizes the children of a group, this one last).
class TSplitterHandle : public Fl_Box {
public:
    TSplitterHandle(TSplitter* splitter) : Fl_Box(0, 0, 0, 0), splitter_(splitter) {}
    // Lets the handle outlive the splitter: the parent group owns it, and with a null pointer its
    // events and resizes go no further.
    void Detach() { splitter_ = nullptr; }

    int handle(int event) override
    {
        switch (event) {
        case FL_PUSH:
        case FL_RELEASE:
        case FL_ENTER:
        case FL_LEAVE:
        case FL_MOVE:
        case FL_DRAG:
            if (splitter_) splitter_->Poll(event);
            return 1;
        default: return Fl_Box::handle(event);
        }
    }

    void resize(int x, int y, int width, int height) override
    {
        Fl_Box::resize(x, y, width, height);
        // Shape sets shaping_ while the splitter itself moves the handle; without the test a
        // layout would start another one from here.
        if (splitter_ && !splitter_->shaping_) splitter_->FollowParent();
    }

private:
    TSplitter* splitter_;
};

namespace {

// Children of a window are placed in its own coordinates, those of a plain group in the
// window's.
int OriginX(Fl_Group& group) { return group.as_window() ? 0 : group.x(); }
int OriginY(Fl_Group& group) { return group.as_window() ? 0 : group.y(); }

}  // namespace

std::shared_ptr<TSplitter> TSplitter::Create(int axis, int pos, int flipped, Fl_Widget* gadget0, Fl_Widget* gadget1)
{
    auto splitter = std::make_shared<TSplitter>();
    splitter->axis = axis;
    splitter->gadget0 = gadget0;
    splitter->gadget1 = gadget1;
    splitter->group = gadget0->parent();
    auto* handle = new TSplitterHandle(splitter.get());
    splitter->group->add(handle);
    splitter->panel = handle;
    splitter->panelTracker_ = std::make_unique<Fl_Widget_Tracker>(handle);
    splitter->pos = pos;
    splitter->lastWidth_ = splitter->group->w();
    splitter->lastHeight_ = splitter->group->h();
    splitter->SetFlip(flipped, 0);
    return splitter;
}

TSplitter::~TSplitter()
{
    // The parent may have deleted the handle already, which leaves panel dangling; the tracker
    // tells.
    if (panelTracker_ && !panelTracker_->deleted()) static_cast<TSplitterHandle*>(panel)->Detach();
}

void TSplitter::Position(int p) { Move(p - pos); }

void TSplitter::Move(int delta)
{
    const int w = group->w(), h = group->h();
    pos = std::max(0, pos + delta);
    // 7 is SPLITWIDTH + 1: at the limit the second gadget's length, (w - 1) - (pos + 6), comes out
    // as 0.
    pos = std::min(pos, (axis == VERTICAL ? w : h) - 7);

    // With w = 200 and pos = 80 a vertical splitter gives gadget0 x 0 and width 74, the handle x
    // 74 and width 12, and gadget1 x 86 and width 113, which leaves the last pixel column free.
    const int before = pos - SPLITWIDTH, after = pos + SPLITWIDTH;
    auto shape0 = [&] {
        if (axis == VERTICAL) Shape(gadget0, 0, 0, before, h - 1);
        else Shape(gadget0, 0, 0, w - 1, before);
    };
    auto shapePanel = [&] {
        if (axis == VERTICAL) Shape(panel, before, 0, 2 * SPLITWIDTH, h - 1);
        else Shape(panel, 0, before, w - 1, 2 * SPLITWIDTH);
    };
    auto shape1 = [&] {
        if (axis == VERTICAL) Shape(gadget1, after, 0, (w - 1) - after, h - 1);
        else Shape(gadget1, 0, after, w - 1, (h - 1) - after);
    };
    // The gadget that shrinks goes first, so the two never overlap on the way.
    if ((delta < 0) != (flipped != 0)) {
        shape0();
        shapePanel();
        shape1();
    } else {
        shape1();
        shapePanel();
        shape0();
    }
    Remember();
    // FLTK remembers child sizes from an earlier layout for its own resizing; this makes it start
    // from the present ones.
    group->init_sizes();
    group->redraw();
}

void TSplitter::Shape(Fl_Widget* gadget, int x, int y, int width, int height)
{
    shaping_ = true;
    gadget->resize(OriginX(*group) + x, OriginY(*group) + y, std::max(0, width), std::max(0, height));
    shaping_ = false;
}

void TSplitter::Remember()
{
    auto keep = [&](const Fl_Widget* gadget, int (&rect)[4]) {
        rect[0] = gadget->x() - OriginX(*group);
        rect[1] = gadget->y() - OriginY(*group);
        rect[2] = gadget->w();
        rect[3] = gadget->h();
    };
    keep(gadget0, rect0_);
    keep(gadget1, rect1_);
    keep(panel, panelRect_);
    lastWidth_ = group->w();
    lastHeight_ = group->h();
}

void TSplitter::Resize()
{
    // The handle's place decides pos: x 74 gives 74 + 6 = 80. A new layout follows just when that
    // centre falls outside the client area.
    pos = (axis == VERTICAL ? panel->x() - OriginX(*group) : panel->y() - OriginY(*group)) + SPLITWIDTH;
    const int limit = axis == VERTICAL ? group->w() : group->h();
    if (pos < 0 || pos > limit) Move(0);
}

void TSplitter::FollowParent()
{
    // Works from the remembered rectangles, not the widgets' present ones, because FLTK may by now
    // have resized the gadgets in its own way.
    const int growX = group->w() - lastWidth_, growY = group->h() - lastHeight_;
    auto follow = [&](Fl_Widget* gadget, const int (&rect)[4], const TGadgetEdges& edges) {
        const auto [x, width] = FollowEdgeAxis(rect[0], rect[2], growX, edges.Left, edges.Right);
        const auto [y, height] = FollowEdgeAxis(rect[1], rect[3], growY, edges.Top, edges.Bottom);
        Shape(gadget, x, y, width, height);
    };
    follow(gadget0, rect0_, edges0_);
    follow(gadget1, rect1_, edges1_);
    follow(panel, panelRect_, panelEdges_);
    Remember();
    Resize();
}

void TSplitter::SetPointer(bool resizing)
{
    Fl_Window* window = panel->window();
    if (!window || !window->shown()) return;
    if (!resizing) window->cursor(FL_CURSOR_DEFAULT);
    else window->cursor(axis == VERTICAL ? FL_CURSOR_WE : FL_CURSOR_NS);
}

void TSplitter::Poll(int event)
{
    // Measured from the handle, which itself moves: pushed at 4 and dragged to 9 gives Move(5),
    // after which the same pointer position reads 4 again and asks for no more.
    const int along = axis == VERTICAL ? Fl::event_x() - panel->x() : Fl::event_y() - panel->y();
    switch (event) {
    case FL_PUSH:
        snap = 1;
        oldpos = along;
        break;
    case FL_ENTER: SetPointer(true); break;
    case FL_LEAVE: SetPointer(false); break;
    case FL_RELEASE:
        SetPointer(false);
        snap = 0;
        break;
    case FL_MOVE:
    case FL_DRAG:
        SetPointer(true);
        if (snap == 1) Move(along - oldpos);
        break;
    default: break;
    }
}

void TSplitter::SetFlip(int newFlipped, int recompute)
{
    if (newFlipped != flipped) {
        flipped = newFlipped;
        std::swap(gadget0, gadget1);
        // Mirrors the handle so that a gadget keeps its size when it changes sides: with 200
        // pixels, 80 becomes 119, and a width of 74 stays 74.
        if (recompute) pos = (axis == VERTICAL ? group->w() : group->h()) - pos - 1;
    }
    // The centred edges say which side keeps its size when the parent is resized: the first
    // gadget and the handle, or once flipped the second gadget and the handle.
    constexpr int A = EDGE_ALIGNED, C = EDGE_CENTERED;
    const TGadgetEdges keeper = axis == VERTICAL ? (flipped ? TGadgetEdges{C, A, A, A} : TGadgetEdges{A, C, A, A})
                                                 : (flipped ? TGadgetEdges{A, A, C, A} : TGadgetEdges{A, A, A, C});
    edges0_ = flipped ? EDGES_ALL : keeper;
    edges1_ = flipped ? keeper : EDGES_ALL;
    panelEdges_ = keeper;
    Position(pos);
}

TGadgetEdges TSplitter::Edges(const Fl_Widget* gadget) const
{
    if (gadget == gadget0) return edges0_;
    if (gadget == gadget1) return edges1_;
    return panelEdges_;
}
