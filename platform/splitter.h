#pragma once
// A splitter divides the client area of one parent gadget between two child gadgets, side by
// side or one above the other, with a 12-pixel handle between them that the pointer drags.
// Gadgets are FLTK widgets; the handle is a widget the splitter adds to the parent. When the
// parent is resized (FLTK resizes children only of a group that has a resizable), the side
// whose edges are centred keeps its size and the other side takes the difference.
#include "platform/gui/gadget_edges.h"
#include "platform/object.h"

#include <memory>

class Fl_Group;
class Fl_Widget;
class Fl_Widget_Tracker;

class TSplitter : public TObject {
public:
    static constexpr int HORIZONTAL = 0;  // one above the other; the handle moves up and down
    static constexpr int VERTICAL = 1;    // side by side; the handle moves left and right
    static constexpr int SPLITWIDTH = 6;  // half the handle's width

    // gadget0 and gadget1 must share a parent, whose client area the splitter divides.
    static std::shared_ptr<TSplitter> Create(int axis, int pos, int flipped, Fl_Widget* gadget0, Fl_Widget* gadget1);
    ~TSplitter() override;

    void Position(int p);
    void Move(int delta);
    // After the parent's size changed (the handle calls it itself when the parent resizes).
    void Resize();
    // Handles an FLTK event that reached the handle, at Fl::event_x()/event_y().
    void Poll(int event);
    void SetFlip(int flipped, int recompute);

    // The edge modes SetFlip gave a gadget or the handle.
    TGadgetEdges Edges(const Fl_Widget* gadget) const;

    int axis = VERTICAL;
    Fl_Widget* gadget0 = nullptr;  // always the left or top part
    Fl_Widget* gadget1 = nullptr;
    Fl_Group* group = nullptr;
    Fl_Widget* panel = nullptr;
    int pos = 0;  // the handle's centre from the left or top of the client area
    int flipped = 0;
    int snap = 0;  // 1 while the handle is dragged
    int oldpos = 0;

private:
    friend class TSplitterHandle;
    // Moves each gadget after a parent resize as its edges say, then Resize().
    void FollowParent();
    void Shape(Fl_Widget* gadget, int x, int y, int width, int height);
    void Remember();
    void SetPointer(bool resizing);

    std::unique_ptr<Fl_Widget_Tracker> panelTracker_;
    bool shaping_ = false;  // the handle's own resizes come from here, not from the parent
    TGadgetEdges edges0_{}, edges1_{}, panelEdges_{};
    // The client size and the gadgets' local rectangles at the last layout.
    int lastWidth_ = 0, lastHeight_ = 0;
    int rect0_[4]{}, rect1_[4]{}, panelRect_[4]{};
};
